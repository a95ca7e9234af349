/*
 * Creates the actions for saving and copying the listing in its various forms and hooks them into
 * the window's existing menus. The actions hold no logic: each one calls the form's Logic() when
 * triggered. The Copy commands come from kOutputTable, so a row with a caption there is enough to
 * get a menu entry. The constructor expects the menu bar, QuitMenu and AboutMenu to exist already.
 */
#include "main/text_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "main/form1.h"
#include "main/qt_text.h"
#include "messages.h"

namespace listavo::app {

TextActions::TextActions(TForm1& form) : QObject(&form) {
    QMenuBar* bar = form.menuBar();
    saveTextAction = new QAction(Str(window::text::kSaveTextMenu), &form);
    saveTextAction->setObjectName(QStringLiteral("SaveTextMenu"));
    // Ctrl+Shift+S beside Ctrl+Shift+C, which copies the same text.
    saveTextAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveTextAction->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well, so the shortcut does not depend on the File menu being found.
    form.addAction(saveTextAction);
    if (auto* file = bar->findChild<QMenu*>(QStringLiteral("FileMenu"))) {
        file->insertAction(form.QuitMenu, saveTextAction);
    }
    auto* edit = new QMenu(Str(window::text::kEditMenu), bar);
    edit->setObjectName(QStringLiteral("EditMenu"));
    bar->insertMenu(form.AboutMenu, edit);
    for (const OutputRow& row : kOutputTable) {
        if (row.copyCaption.empty()) continue;
        QAction* action = edit->addAction(Str(row.copyCaption));
        action->setObjectName(QStringLiteral("Copy_") + Str(row.flag));
        connect(action, &QAction::triggered, this, [&form, kind = row.kind] { form.Logic().CopyOutput(kind); });
        // Indexed by kind, not by row position; a kind without a caption keeps a null pointer
        // here.
        copyActions_[static_cast<std::size_t>(row.kind)] = action;
    }
    // Relies on the Text row having a copy caption, as the pointer is used without a check.
    copyTextAction = CopyAction(OutputKind::Text);
    copyTextAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The shortcut works wherever the focus is in the window, the preview included.
    copyTextAction->setShortcutContext(Qt::WindowShortcut);
    form.addAction(copyTextAction);
    savePictureAction = new QAction(Str(window::text::kSavePictureMenu), &form);
    savePictureAction->setObjectName(QStringLiteral("SavePictureMenu"));
    // Inserted before saveTextAction, which must therefore be in the menu by now: picture, text,
    // then Quit.
    if (auto* file = bar->findChild<QMenu*>(QStringLiteral("FileMenu"))) file->insertAction(saveTextAction, savePictureAction);

    connect(savePictureAction, &QAction::triggered, this, [&form] { form.Logic().SavePicture(); });
    connect(saveTextAction, &QAction::triggered, this, [&form] { form.Logic().SaveListingAsText(); });
}

}  // namespace listavo::app
