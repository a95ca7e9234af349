// The window's text commands: copy and save the listing as text, open text listings.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "app_fixture.h"
#include "embedded_assets.h"
#include "main/text_actions.h"
#include "text/text_writer.h"

namespace apptest {
namespace {

using listavo::app::TextActions;

class TextActionsTest : public AppTest {};

// Builds the expected text straight from the core, without the window, so the tests can compare
// what the window delivers with what the converter makes.
std::string SampleText() {
    listavo::ProgramImage image;
    listavo::FillFromBuffer(image, listavo::assets::SampleProgram());
    return listavo::ProgramText(image);
}

// An empty result also stands for a file that could not be opened.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(TextActionsTest, MenusCarryTheCommands) {
    auto form = MakeForm();
    TextActions& t = *form->textActions;
    EXPECT_EQ(t.copyTextAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    auto* edit = form->menuBar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(t.copyTextAction));
    auto* file = form->menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
    ASSERT_NE(file, nullptr);
    const QList<QAction*> entries = file->actions();
    // The save entry must stand directly above Quit: if it is at index 5, Quit has to be at index
    // 6.
    EXPECT_EQ(entries.indexOf(t.saveTextAction) + 1, entries.indexOf(form->QuitMenu));
}

TEST_F(TextActionsTest, CopyPutsTheProgramsTextOnTheClipboard) {
    auto form = StartedForm();
    form->textActions->copyTextAction->trigger();
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard[0].toStdString(), SampleText());
    // The comparison above uses the same core function on both sides, so a literal start of the
    // text is checked too; otherwise an error in the core would go unnoticed.
    EXPECT_TRUE(clipboard[0].startsWith(QStringLiteral("0 rem *** hello world ***\n10 rem")));
    EXPECT_TRUE(messages.empty());
}

// MakeForm gives a window with no program loaded, unlike StartedForm, which starts with the sample
// here.
TEST_F(TextActionsTest, WithoutAProgramNothingIsCopiedOrSaved) {
    auto form = MakeForm();
    form->Logic().CopyListingAsText();
    form->Logic().SaveListingAsText();
    EXPECT_TRUE(clipboard.empty());
    // The save command has to refuse before it asks for a file name.
    EXPECT_TRUE(dialogsRun.empty());
    // One message from each of the two commands, with the same wording.
    EXPECT_EQ(Texts(), (std::vector<QString>(2, QStringLiteral("Open a Commodore BASIC program!"))));
}

// A round trip: the sample is saved as text, opened again from that text, and must give the same
// program bytes.
TEST_F(TextActionsTest, SaveWritesTheTextThatOpensAsTheSameProgram) {
    auto form = StartedForm();
    const QString saved = Path(QStringLiteral("hello.txt"));
    // Dialog answers are queued before the command runs, because the dialog takes its answer while
    // the command is executing.
    dialogAnswers.push_back(saved);
    form->Logic().SaveListingAsText();
    ASSERT_EQ(dialogsRun.size(), 1u);
    EXPECT_EQ(dialogsRun[0].title, QStringLiteral("Save listing as text"));
    EXPECT_EQ(dialogsRun[0].fileName, QStringLiteral("HelloWorld.txt"));
    EXPECT_EQ(dialogsRun[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(Contents(saved).toStdString(), SampleText());

    // The same path now answers the open dialog.
    dialogAnswers.push_back(saved);
    form->OpenPrgfile();
    ASSERT_TRUE(form->ProgramLoaded()) << (messages.empty() ? "" : messages[0].text.toStdString());
    // The name changes from HelloWorld to that of the text file, which shows that the window
    // really holds the reopened program and not the sample from the start.
    EXPECT_EQ(form->ProgramName(), QStringLiteral("hello"));
    const auto sample = listavo::assets::SampleProgram();
    // This compares only as many bytes as the sample has, so the byte count is checked separately
    // below to rule out extra bytes at the end.
    EXPECT_TRUE(std::equal(sample.begin(), sample.end(), form->Image().bytes.begin()));
    EXPECT_EQ(form->Image().byteCount, static_cast<std::int32_t>(sample.size()));
    EXPECT_EQ(PreviewLines(*form).size(), 29);
}

TEST_F(TextActionsTest, SaveFailuresAndCancelsAreHandled) {
    auto form = StartedForm();
    // A null string stands for a cancelled dialog. It must leave no message, so the single text
    // expected at the end belongs to the second attempt.
    dialogAnswers.push_back(QString());  // cancelled
    form->Logic().SaveListingAsText();
    // The parent directories do not exist, so the file cannot be created.
    const QString nowhere = Path(QStringLiteral("no/such/dir/x.txt"));
    dialogAnswers.push_back(nowhere);
    form->Logic().SaveListingAsText();
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("Couldn't create file %1").arg(nowhere)});
}

// Choosing the loaded program as the target would overwrite the source of the listing, so the
// window must refuse and leave the bytes as they are.
TEST_F(TextActionsTest, SaveNeverReplacesTheProgramItself) {
    const QString program = WriteFile(QStringLiteral("game.prg"), SmallProgram());
    auto form = StartedForm({program});
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed here so that the same object can be opened again after the save and read from the
    // start.
    f.close();
    dialogAnswers.push_back(program);
    form->Logic().SaveListingAsText();
    EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("%1 is the program itself; choose another file name.").arg(program)});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(TextActionsTest, BytesAfterTheProgramAreNamedAsLeftOut) {
    testprg::Bytes withCode = SmallProgram();
    // Appended after the end of the BASIC program, so they belong to the file but to no BASIC
    // line. Three bytes here give the 3 in the message below.
    withCode.insert(withCode.end(), {0xA9, 0x00, 0x60});
    auto form = StartedForm({WriteFile(QStringLiteral("code.prg"), withCode)});
    ASSERT_TRUE(form->ProgramLoaded());
    form->Logic().CopyListingAsText();
    // The copy is still made; the message only tells what it lacks, which is why it is not marked
    // as an error.
    EXPECT_EQ(clipboard.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].error);
    EXPECT_EQ(messages[0].text, QStringLiteral("The text holds the BASIC lines only: the 3 bytes after them "
                                               "(machine code?) are not in it."));
}

// A listing that cannot be converted must not replace what is on show: the error names the place
// and the sample stays loaded.
TEST_F(TextActionsTest, RefusedTextListingsAreShownAndKeepTheProgramShown) {
    auto form = StartedForm();
    QFile f(Path(QStringLiteral("bad.bas")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("10 print\n20 print \"{nope}\"\n");
    // Closing flushes the text to disk before the window reads it.
    f.close();
    dialogAnswers.push_back(f.fileName());
    form->OpenPrgfile();
    EXPECT_TRUE(form->ProgramLoaded());
    // Still the sample's name, not "bad".
    EXPECT_EQ(form->ProgramName(), QStringLiteral("HelloWorld"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].error);
    EXPECT_EQ(messages[0].text, f.fileName() + QStringLiteral(": Line 2 (BASIC line 20): unknown mnemonic {nope}"));
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// Goes through the copy commands for each kind of output, then through the picture dialog, where
// the extension or the chosen type decides between PNG and SVG.
TEST_F(TextActionsTest, TheSnippetAndThePictureGoToTheClipboardOrToAFileOfTheChosenKind) {
    auto form = StartedForm();
    TextActions& t = *form->textActions;
    auto* edit = form->menuBar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
    EXPECT_TRUE(edit->actions().contains(t.CopyAction(listavo::OutputKind::Snippet)));
    EXPECT_TRUE(edit->actions().contains(t.CopyAction(listavo::OutputKind::Png)));

    t.CopyAction(listavo::OutputKind::Snippet)->trigger();
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_TRUE(clipboard[0].startsWith(QStringLiteral("<div class=\"listavo-snippet\""))) << clipboard[0].left(80).toStdString();
    EXPECT_TRUE(clipboard[0].contains(QStringLiteral("hello world")) || clipboard[0].contains(QStringLiteral("HELLO")));
    // Pasted where no font file is, it draws the graphics from the font it carries.
    EXPECT_FALSE(form->CurrentOptions().singleFile);
    // The font is embedded although the single file option is off, so the snippet does not follow
    // that option here.
    EXPECT_TRUE(clipboard[0].contains(QStringLiteral("data:font/woff;base64,")));

    // For forums and READMEs: the core's text, as the converter prints it.
    for (const listavo::OutputKind kind : {listavo::OutputKind::BBCode, listavo::OutputKind::Markdown}) {
        // Emptied for each kind, so that the count of one and index 0 refer to the copy just made.
        clipboard.clear();
        ASSERT_TRUE(edit->actions().contains(t.CopyAction(kind)));
        t.CopyAction(kind)->trigger();
        ASSERT_EQ(clipboard.size(), 1u);
        const auto& logic = form->Logic();
        // The expected bytes come from the core with the window's own program, name and options,
        // so any difference must arise on the way to the clipboard.
        const std::string want =
            listavo::MakeOutput(kind, {logic.Program(), logic.ProgramName(), logic.CurrentOptions()}).bytes;
        EXPECT_EQ(clipboard[0].toStdString(), want);
    }

    // A picture arrives in its own list, apart from the copied texts.
    t.CopyAction(listavo::OutputKind::Png)->trigger();
    ASSERT_EQ(clipboardPictures.size(), 1u);
    // 40 cells of 8 pixels at the double size, and a row of 16 pixels a line at least.
    EXPECT_EQ(clipboardPictures[0].width(), 40 * 8 * 2);
    // A BASIC line may wrap over several rows, so the number of listing lines gives only a lower
    // bound for the height.
    EXPECT_GE(clipboardPictures[0].height(), int(form->CurrentListing().size()) * 16);

    // Two answers for the two saves that follow, taken in order. The upper case PNG checks that
    // the extension is matched regardless of case.
    dialogAnswers = {Path(QStringLiteral("sample.svg")), Path(QStringLiteral("sample.PNG"))};
    t.savePictureAction->trigger();
    t.savePictureAction->trigger();
    ASSERT_EQ(dialogsRun.size(), 2u);
    EXPECT_EQ(dialogsRun[0].fileName, QStringLiteral("HelloWorld.png"));
    EXPECT_TRUE(Contents(Path(QStringLiteral("sample.svg"))).contains("<svg"));
    // The first eight bytes of a PNG file are fixed, so this tells a real picture from a file that
    // merely has the name.
    EXPECT_TRUE(Contents(Path(QStringLiteral("sample.PNG"))).startsWith("\x89PNG\r\n\x1a\n"));
    // SVG chosen in the dialog and a name typed without extension: an SVG, named so.
    dialogAnswers = {Path(QStringLiteral("typed"))};
    // Selects the file type in the dialog; with no extension in the typed name, this choice alone
    // decides the format.
    filterAnswers = {1};
    t.savePictureAction->trigger();
    EXPECT_TRUE(Contents(Path(QStringLiteral("typed.svg"))).contains("<svg"));
    // The file must exist only under the completed name, not under the typed one as well.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("typed"))));
    EXPECT_EQ(dialogsRun.back().defaultSuffix, QString());  // the window adds it, from the chosen type
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace apptest
