#pragma once
// File > Open Recent: the last programs loaded from files, newest first, kept
// in the settings file in a section of their own.

#include <QString>
#include <functional>
#include <vector>

class QMenu;

namespace listavo::app {

class IniFile;

struct RecentItem {
    QString path;   // the file, as the window showed it
    QString entry;  // a program inside that file, for files holding several; else empty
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

// Rebuilds `menu` with one numbered action per item (disabled when there is
// none); `open` runs with the chosen item.
void FillRecentMenu(QMenu& menu, const RecentFiles& recent, const std::function<void(const RecentItem&)>& open);

}  // namespace listavo::app
