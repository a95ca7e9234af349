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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The INI form drops blanks around a value, and disk entry names may begin or
// end with one ("SINUSMAKER V2.1 "): such a value is stored in double quotes.
// A value that itself begins with a quote is quoted too, so the quotes of the
// stored form are never taken for its own. Values without the quotes are read
// as they always were.
std::string Stored(const std::string& value) {
    if (value.empty()) return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"') return '"' + value + '"';
    return value;
}

std::string Unstored(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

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
        const RecentItem item{Unstored(ini.Value(kRecentSection, FileKey(n), {})),
                              Unstored(ini.Value(kRecentSection, EntryKey(n), {}))};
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
        ini.SetValue(kRecentSection, FileKey(n), Stored(item.path));
        if (!item.entry.empty()) ini.SetValue(kRecentSection, EntryKey(n), Stored(item.entry));
    }
}

std::string RecentCaption(const RecentItem& item) {
    return item.entry.empty() ? item.path : item.path + " : " + item.entry;
}

}  // namespace listavo::window
