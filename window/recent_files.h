#pragma once
// File > Open Recent: the last programs loaded from files, newest first, kept
// in the settings file in a section of their own.

#include <string>
#include <vector>

namespace listavo::window {

class IniFile;

struct RecentItem {
    std::string path;   // the file, as the window showed it (UTF-8)
    std::string entry;  // a program inside that file, for files holding several; else empty
    bool operator==(const RecentItem&) const = default;
};

class RecentFiles {
public:
    static constexpr int kMaxItems = 8;

    const std::vector<RecentItem>& Items() const { return items_; }
    // To the front; an item already listed moves there.
    void Add(const RecentItem& item);
    void Remove(const RecentItem& item);

    // Unreadable, empty and repeated entries are skipped.
    void Read(const IniFile& ini);
    // Replaces the whole section, so that no stale entry stays behind.
    void Write(IniFile& ini) const;

    bool operator==(const RecentFiles&) const = default;

private:
    std::vector<RecentItem> items_;
};

// A menu entry's caption before eliding: the path, and the entry after " : ".
std::string RecentCaption(const RecentItem& item);

}  // namespace listavo::window
