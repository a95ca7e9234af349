#include "main/text_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "files/safe_write.h"
#include "image/paths.h"
#include "main/form1.h"
#include "main/show_msg.h"
#include "page/page_file.h"
#include "text/text_writer.h"

namespace listavo::app {

TextActions::TextActions(TForm1& form, const Platform& platform)
    : QObject(&form), form_(form), platform_(platform) {
    textSaveDialog = {FileDialog::Mode::Save, QStringLiteral("Save listing as text"),
                      QStringLiteral("Text listings (*.txt);;All files (*)"), QStringLiteral("txt"), QString(),
                      QString()};

    QMenuBar* bar = form.menuBar();
    saveTextAction = new QAction(QStringLiteral("Save listing as text…"), &form);
    saveTextAction->setObjectName(QStringLiteral("SaveTextMenu"));
    if (auto* file = bar->findChild<QMenu*>(QStringLiteral("FileMenu"))) {
        file->insertAction(form.QuitMenu, saveTextAction);
    }
    auto* edit = new QMenu(QStringLiteral("Edit"), bar);
    edit->setObjectName(QStringLiteral("EditMenu"));
    bar->insertMenu(form.AboutMenu, edit);
    copyTextAction = edit->addAction(QStringLiteral("Copy listing as text"));
    copyTextAction->setObjectName(QStringLiteral("CopyTextMenu"));
    copyTextAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The shortcut works wherever the focus is in the window, the preview included.
    copyTextAction->setShortcutContext(Qt::WindowShortcut);
    form.addAction(copyTextAction);

    connect(copyTextAction, &QAction::triggered, this, [this] { CopyListingAsText(); });
    connect(saveTextAction, &QAction::triggered, this, [this] { SaveListingAsText(); });
}

std::optional<std::string> TextActions::ListingText() const {
    if (!form_.ProgramLoaded()) {
        ShowMsg(QStringLiteral("Open a Plus/4 BASIC program!"), true);
        return std::nullopt;
    }
    return ProgramText(form_.Image());
}

void TextActions::WarnOfBytesAfterProgram() const {
    if (const std::int32_t rest = BytesAfterProgram(form_.Image())) {
        ShowMsg(QStringLiteral("The text holds the BASIC lines only: the %1 bytes after them (machine code?) "
                               "are not in it.")
                    .arg(rest),
                false);
    }
}

void TextActions::CopyListingAsText() {
    if (form_.Busy()) return;
    const std::optional<std::string> text = ListingText();
    if (!text) return;
    if (platform_.setClipboardText) platform_.setClipboardText(QString::fromStdString(*text));
    WarnOfBytesAfterProgram();
}

void TextActions::SaveListingAsText() {
    if (form_.Busy()) return;
    const std::optional<std::string> text = ListingText();
    if (!text) return;
    if (textSaveDialog.initialDir.isEmpty()) textSaveDialog.initialDir = form_.htmlSaveDialog.initialDir;
    if (textSaveDialog.initialDir.isEmpty()) textSaveDialog.initialDir = form_.prgOpenDialog.initialDir;
    textSaveDialog.fileName = form_.ProgramName() + QStringLiteral(".txt");
    const std::optional<QString> chosen = platform_.runFileDialog(&form_, textSaveDialog);
    if (!chosen || chosen->isEmpty()) return;
    if (!form_.LoadedFrom().isEmpty() && IsSameFile(chosen->toStdString(), form_.LoadedFrom().toStdString())) {
        // The dialog can name the program's own file: the text would replace it.
        ShowMsg(QStringLiteral("%1 is the program itself; choose another file name.").arg(*chosen), true);
        return;
    }
    textSaveDialog.initialDir = QString::fromStdString(DirectoryPart(chosen->toStdString()));
    if (!WriteFileBytes(chosen->toStdString(), *text)) {
        ShowMsg(QStringLiteral("Couldn't create file %1").arg(*chosen), true);
        return;
    }
    WarnOfBytesAfterProgram();
}

}  // namespace listavo::app
