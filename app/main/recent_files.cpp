/*
 * Keeps a short list of opened programs with the newest first, carries it to and from one section
 * of an IniFile, and shows it as a menu. Add and Read share one comparison of path and entry, so
 * an item stands in the list once. An item's place in the list gives both its key number in the
 * settings and its number in the menu. Read and Write work on the IniFile in memory; loading and
 * saving the file itself is up to the caller.
 */
#include "main/recent_files.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <algorithm>

#include "main/settings_file.h"

namespace listavo::app {
namespace {

const QString kRecentSection = QStringLiteral("Recent");

QString FileKey(int n) { return QStringLiteral("File%1").arg(n); }
QString EntryKey(int n) { return QStringLiteral("Entry%1").arg(n); }

// Compares the strings as they stand, without asking the file system: two spellings of one file
// count as two items.
bool SamePath(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

bool Same(const RecentItem& a, const RecentItem& b) { return SamePath(a.path, b.path) && a.entry == b.entry; }

}  // namespace

void RecentFiles::Add(const RecentItem& item) {
    if (item.path.isEmpty()) return;
    // Has to come before the insertion, as it would otherwise take the new item out again. With A,
    // B, C listed, adding C gives C, A, B.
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
        const RecentItem item{ini.Value(kRecentSection, FileKey(n), QString()),
                              ini.Value(kRecentSection, EntryKey(n), QString())};
        // A missing key reads as an empty path, so gaps in the numbering close up: File1 and File3
        // become the first and second item.
        if (item.path.isEmpty() || std::any_of(items_.begin(), items_.end(), [&](const RecentItem& i) {
                return Same(i, item);
            }))
            continue;
        items_.push_back(item);
    }
}

void RecentFiles::Write(IniFile& ini) const {
    for (int n = 1; n <= kMaxItems; ++n) {
        // Clears each number Read looks at, so a list that became shorter leaves no old items
        // behind.
        ini.RemoveValue(kRecentSection, FileKey(n));
        ini.RemoveValue(kRecentSection, EntryKey(n));
    }
    int n = 0;
    for (const RecentItem& item : items_) {
        // A line break cannot be stored; such a path is not kept.
        if (item.path.contains(u'\n') || item.path.contains(u'\r') || item.entry.contains(u'\n') ||
            item.entry.contains(u'\r'))
            continue;
        // Counted only for items that are stored, so a skipped one leaves no hole in the numbers.
        ++n;
        ini.SetValue(kRecentSection, FileKey(n), item.path);
        if (!item.entry.isEmpty()) ini.SetValue(kRecentSection, EntryKey(n), item.entry);
    }
}

void FillRecentMenu(QMenu& menu, const RecentFiles& recent, const std::function<void(const RecentItem&)>& open) {
    menu.clear();
    menu.menuAction()->setEnabled(!recent.Items().empty());
    const QFontMetrics fm(menu.font());
    const int width = fm.averageCharWidth() * 70;
    int n = 0;
    for (const RecentItem& item : recent.Items()) {
        QString shown = item.entry.isEmpty() ? item.path : item.path + QStringLiteral(" : ") + item.entry;
        shown = fm.elidedText(shown, Qt::ElideMiddle, width);
        // Done after eliding, so the cut cannot split a doubled ampersand and the width is
        // measured on the text the user sees.
        shown.replace(u'&', QStringLiteral("&&"));  // a literal ampersand, not a mnemonic
        ++n;
        const QString label = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(shown) : shown;
        QAction* action = menu.addAction(label);
        action->setToolTip(item.path);
        // The item is captured by value, because `open` may change the list while the action runs.
        QObject::connect(action, &QAction::triggered, &menu, [open, item] { open(item); });
    }
}

}  // namespace listavo::app
