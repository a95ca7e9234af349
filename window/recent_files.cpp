#include "recent_files.h"

#include <algorithm>

#include "ini_file.h"

namespace listavo::window {
namespace {

constexpr std::string_view kRecentSection = "Recent";

std::string FileKey(int n) { return "File" + std::to_string(n); }
std::string EntryKey(int n) { return "Entry" + std::to_string(n); }

char Folded(char c) {
#ifdef _WIN32
    // Windows' file names do not tell letter case apart.
    if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
#endif
    return c;
}

bool SamePath(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Folded(x) == Folded(y); });
}

bool Same(const RecentItem& a, const RecentItem& b) { return SamePath(a.path, b.path) && a.entry == b.entry; }

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

void RecentFiles::Add(const RecentItem& item) {
    if (item.path.empty()) return;
    Remove(item);
    items_.insert(items_.begin(), item);
    if (items_.size() > std::size_t(kMaxItems)) items_.resize(kMaxItems);
}

void RecentFiles::Remove(const RecentItem& item) {
    std::erase_if(items_, [&](const RecentItem& i) { return Same(i, item); });
}

void RecentFiles::Read(const IniFile& ini) {
    items_.clear();
    for (int n = 1; n <= kMaxItems; ++n) {
        const RecentItem item{ini.Value(kRecentSection, FileKey(n), {}), ini.Value(kRecentSection, EntryKey(n), {})};
        if (item.path.empty() ||
            std::any_of(items_.begin(), items_.end(), [&](const RecentItem& i) { return Same(i, item); }))
            continue;
        items_.push_back(item);
    }
}

void RecentFiles::Write(IniFile& ini) const {
    for (int n = 1; n <= kMaxItems; ++n) {
        ini.RemoveValue(kRecentSection, FileKey(n));
        ini.RemoveValue(kRecentSection, EntryKey(n));
    }
    int n = 0;
    for (const RecentItem& item : items_) {
        // A line break cannot be stored; such a path is not kept.
        if (HasLineBreak(item.path) || HasLineBreak(item.entry)) continue;
        ++n;
        ini.SetValue(kRecentSection, FileKey(n), item.path);
        if (!item.entry.empty()) ini.SetValue(kRecentSection, EntryKey(n), item.entry);
    }
}

std::string RecentCaption(const RecentItem& item) {
    return item.entry.empty() ? item.path : item.path + " : " + item.entry;
}

}  // namespace listavo::window
