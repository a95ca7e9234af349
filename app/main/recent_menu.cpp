/*
 * Rebuilds a menu from the window's recent list: each item's caption is shortened, escaped and
 * numbered, and its action hands a copy of the item to `open`. The menu is not tied to the list,
 * so it has to be filled again after the list changes.
 */
#include "main/recent_menu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

namespace listavo::app {

void FillRecentMenu(QMenu& menu, const window::RecentFiles& recent,
                    const std::function<void(const window::RecentItem&)>& open) {
    menu.clear();
    menu.menuAction()->setEnabled(!recent.Items().empty());
    const QFontMetrics fm(menu.font());
    const int width = fm.averageCharWidth() * 70;
    int n = 0;
    for (const window::RecentItem& item : recent.Items()) {
        QString shown = QString::fromStdString(window::RecentCaption(item));
        shown = fm.elidedText(shown, Qt::ElideMiddle, width);
        shown.replace(u'&', QStringLiteral("&&"));  // a literal ampersand, not a mnemonic
        ++n;
        // The caption goes in last, so a "%1" inside a file name stays as it is. From the tenth
        // item on there is no number.
        const QString label = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(shown) : shown;
        QAction* action = menu.addAction(label);
        action->setToolTip(QString::fromStdString(item.path));
        QObject::connect(action, &QAction::triggered, &menu, [open, item] { open(item); });
    }
}

}  // namespace listavo::app
