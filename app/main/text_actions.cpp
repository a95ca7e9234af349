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
    form.addAction(saveTextAction);
    if (auto* file = bar->findChild<QMenu*>(QStringLiteral("FileMenu"))) {
        file->insertAction(form.QuitMenu, saveTextAction);
    }
    auto* edit = new QMenu(Str(window::text::kEditMenu), bar);
    edit->setObjectName(QStringLiteral("EditMenu"));
    bar->insertMenu(form.AboutMenu, edit);
    copyTextAction = edit->addAction(Str(window::text::kCopyTextMenu));
    copyTextAction->setObjectName(QStringLiteral("CopyTextMenu"));
    copyTextAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The shortcut works wherever the focus is in the window, the preview included.
    copyTextAction->setShortcutContext(Qt::WindowShortcut);
    form.addAction(copyTextAction);

    copySnippetAction = edit->addAction(Str(window::text::kCopySnippetMenu));
    copySnippetAction->setObjectName(QStringLiteral("CopySnippetMenu"));
    copyPictureAction = edit->addAction(Str(window::text::kCopyPictureMenu));
    copyPictureAction->setObjectName(QStringLiteral("CopyPictureMenu"));
    savePictureAction = new QAction(Str(window::text::kSavePictureMenu), &form);
    savePictureAction->setObjectName(QStringLiteral("SavePictureMenu"));
    if (auto* file = bar->findChild<QMenu*>(QStringLiteral("FileMenu"))) file->insertAction(saveTextAction, savePictureAction);

    connect(copyTextAction, &QAction::triggered, this, [&form] { form.Logic().CopyListingAsText(); });
    connect(copySnippetAction, &QAction::triggered, this, [&form] { form.Logic().CopySnippet(); });
    connect(copyPictureAction, &QAction::triggered, this, [&form] { form.Logic().CopyPicture(); });
    connect(savePictureAction, &QAction::triggered, this, [&form] { form.Logic().SavePicture(); });
    connect(saveTextAction, &QAction::triggered, this, [&form] { form.Logic().SaveListingAsText(); });
}

}  // namespace listavo::app
