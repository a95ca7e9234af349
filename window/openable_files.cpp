#include "openable_files.h"

#include <algorithm>

#include "image/paths.h"

namespace listavo::window {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::vector<DialogFilter> OpenDialogFilters() {
    std::vector<DialogFilter> filters;
    for (const OpenableKind& k : kOpenableKinds) {
        const std::string pattern = std::string("*.") + k.suffix;
        auto same = std::find_if(filters.begin(), filters.end(), [&](const DialogFilter& f) { return f.caption == k.caption; });
        if (same == filters.end())
            filters.push_back({k.caption, {pattern}});
        else
            same->patterns.push_back(pattern);
    }
    filters.push_back({"All files", {"*"}});
    return filters;
}

bool IsOpenableName(std::string_view fileName) {
    const std::string_view name = fileName.substr(DirectoryPart(fileName).size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;  // no suffix, or a hidden file's leading dot
    const std::string_view suffix = name.substr(dot + 1);
    return std::any_of(std::begin(kOpenableKinds), std::end(kOpenableKinds),
                       [&](const OpenableKind& k) { return SameLetters(suffix, k.suffix); });
}

}  // namespace listavo::window
