/*
 * Runs whole user actions on the window and checks what they leave behind: labels, preview text,
 * dialogs asked for, message boxes and files on disk. A test queues its dialog answers, calls a
 * command such as OpenPrgfile or CreateHTML, then reads the fixture's records. Open and save
 * dialogs share one answer queue, so answers must be pushed in the order the dialogs appear.
 * Expected pages are built with BuildHTMLPage from the form's current listing and options, so the
 * window's file is held against the core's own result.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include "about/about_form.h"
#include "app_fixture.h"
#include "embedded_assets.h"
#include "main/qt_text.h"
#include "main/text_actions.h"
#include "page/html_page.h"
#include "page/page_file.h"
#include "product.h"

namespace apptest {
namespace {

const QString kTitle = listavo::app::Str(listavo::product::kTitle);
// Caption of the boxes marked as errors; the others carry kTitle alone. Globals in one file are
// set up from top to bottom, so kTitle has to stay above this line.
const QString kErrorCaption = kTitle + QStringLiteral(" - Error");
const QString kRefused = QStringLiteral("Open a Commodore BASIC program!");

// A missing or unreadable file gives an empty array, so a comparison with an expected page simply
// fails.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds nothing to AppTest, but gives these tests a suite name of their own.
class FormTest : public AppTest {};

TEST_F(FormTest, StartsWithTheBuiltInSample) {
    if (listavo::assets::SampleProgram().empty()) GTEST_SKIP() << "this build carries no sample";
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), kTitle);
    EXPECT_TRUE(PreviewLines(*form).isEmpty());  // nothing before the first activation
    form->FormActivate();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(form->ProgramLoaded());
    EXPECT_EQ(form->ProgramName(), QStringLiteral("HelloWorld"));
    EXPECT_EQ(form->NumberWidth(), 3);
    EXPECT_EQ(form->prgNameLbl->text(), QStringLiteral("A sample \"Hello World!\""));
    EXPECT_EQ(PreviewLines(*form).size(), 29);
    EXPECT_TRUE(PreviewLines(*form).last().startsWith(QStringLiteral("280 ")));

    form->CreateHTML();  // cancelled, but the proposal is visible
    ASSERT_EQ(dialogsRun.size(), 1u);
    // The sample is proposed by its bare name, while a program from a file is proposed with the
    // suffix, as in game.html.
    EXPECT_EQ(dialogsRun[0].fileName, QStringLiteral("HelloWorld"));
    EXPECT_EQ(dialogsRun[0].title, QStringLiteral("Save HTML file"));
    EXPECT_EQ(dialogsRun[0].defaultSuffix, QStringLiteral("html"));
}

// Boxes come from the option table: each row has its box, captioned as the
// row says, and Tab reaches every box in the table's order within its group.
TEST_F(FormTest, EveryOptionRowHasItsBoxInTheTabOrder) {
    auto form = MakeForm();
    std::vector<QWidget*> chain;
    QWidget* w = form->prgOpenBtn;
    // The focus chain is a ring that starts and ends at prgOpenBtn. The chain.empty() test lets
    // the walk leave its starting point, where w already equals prgOpenBtn, and the limit of 64
    // steps ends it if the button is not met again.
    for (int i = 0; i < 64 && (chain.empty() || w != form->prgOpenBtn); ++i, w = w->nextInFocusChain())
        if (qobject_cast<QCheckBox*>(w)) chain.push_back(w);
    std::vector<QWidget*> expected;
    // Going through the table once per group puts the View rows before the Export rows even if the
    // table mixes them. row.member is a pointer to a member of Options, the same key that other
    // tests pass to BoxOf directly.
    for (auto group : {listavo::OptionGroup::View, listavo::OptionGroup::Export})
        for (const listavo::OptionRow& row : listavo::kOptionTable)
            if (row.group == group) {
                QCheckBox* box = form->BoxOf(row.member);
                ASSERT_NE(box, nullptr) << row.settingsKey;
                EXPECT_EQ(box->text(), listavo::app::Str(row.caption));
                expected.push_back(box);
            }
    EXPECT_EQ(chain, expected);
}

TEST_F(FormTest, AMissingCommandLineFileIsReportedOnceAtTheFirstActivation) {
    auto form = MakeForm({QStringLiteral("missing.prg")});
    EXPECT_TRUE(messages.empty());
    // The box closing activates the window again while the first activation runs.
    onMessage = [&](const MessageBoxText&) { form->FormActivate(); };
    // The hook activates the form again from inside the box. A form that noted its first
    // activation only after loading would report the file again there, and the hook would repeat
    // without end.
    form->FormActivate();
    form->FormActivate();
    QCoreApplication::processEvents();  // nor later, from anything queued meanwhile
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Cannot find file ") + QDir::current().absoluteFilePath("missing.prg"));
    EXPECT_EQ(messages[0].caption, kErrorCaption);
    EXPECT_TRUE(messages[0].error);
    // The built-in sample does not step in for a file that could not be found.
    EXPECT_FALSE(form->ProgramLoaded());
    EXPECT_TRUE(PreviewLines(*form).isEmpty());
    EXPECT_TRUE(form->prgNameLbl->text().isEmpty());
}

TEST_F(FormTest, ARelativeCommandLinePathIsMadeAbsolute) {
    WriteFile(QStringLiteral("game.prg"), SmallProgram());
    // The current folder belongs to the whole process, so it is put back as soon as the form has
    // started. The checks after that also show that the stored path no longer depends on it.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto form = StartedForm({QStringLiteral("game.prg")});
    QDir::setCurrent(cwd);
    EXPECT_TRUE(form->ProgramLoaded());
    EXPECT_EQ(form->prgNameLbl->text(), Path(QStringLiteral("game.prg")));
    EXPECT_EQ(form->ProgramName(), QStringLiteral("game"));
    EXPECT_EQ(PreviewLines(*form).size(), 2);
    // As after the open dialog: the page is proposed beside the program.
    form->CreateHTML();
    ASSERT_EQ(dialogsRun.size(), 1u);
    EXPECT_EQ(dialogsRun[0].fileName, QStringLiteral("game.html"));
    EXPECT_EQ(dialogsRun[0].initialDir, dir.path() + u'/');
}

TEST_F(FormTest, OpenDialogLoadsShowsAndNamesTheProgram) {
    auto form = StartedForm();
    const QString game = WriteFile(QStringLiteral("GAME.PRG"), SmallProgram());
    dialogAnswers.push_back(game);
    form->OpenPrgfile();
    ASSERT_EQ(dialogsRun.size(), 1u);
    EXPECT_EQ(dialogsRun[0].title, QStringLiteral("Open a Commodore BASIC program"));
    EXPECT_EQ(dialogsRun[0].filter,
              QStringLiteral("Commodore BASIC programs (*.prg *.d64 *.d71 *.d81 *.t64 *.p0? *.s0? *.u0? *.r0? *.d0? "
                             "*.txt *.bas);;Programs (*.prg);;Disk and tape images (*.d64 *.d71 *.d81 *.t64 *.p0? "
                             "*.s0? *.u0? *.r0? *.d0?);;Text listings (*.txt *.bas);;All files (*)"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->prgNameLbl->text(), game);
    // The suffix is taken off in capitals too: GAME.PRG gives GAME.
    EXPECT_EQ(form->ProgramName(), QStringLiteral("GAME"));
    EXPECT_EQ(Q(form->Logic().openDialog.initialDir), dir.path() + u'/');
    EXPECT_EQ(PreviewLines(*form).size(), 2);
    EXPECT_TRUE(form->prgOpenBtn->isEnabled());

    // Cancelling changes nothing at all.
    const QString shown = form->Memo1->toPlainText();
    // No load in this test would set this folder, so a cancelled dialog that still changed it
    // would be noticed. The answer queue is empty by now, which makes the next dialog a cancel.
    form->Logic().openDialog.initialDir = "/somewhere/";
    form->OpenPrgfile();
    EXPECT_EQ(form->Memo1->toPlainText(), shown);
    EXPECT_EQ(form->prgNameLbl->text(), game);
    EXPECT_EQ(Q(form->Logic().openDialog.initialDir), QStringLiteral("/somewhere/"));
    EXPECT_TRUE(form->ProgramLoaded());
}

TEST_F(FormTest, AFailedLoadNamesTheFileAndKeepsTheProgramShown) {
    // The three files begin with the load address 0x1001, low byte first. short.prg stops after
    // one byte of the link to the next line, empty.prg has the zero link that ends a program, and
    // bad.prg links to 0x0001, below its own load address.
    struct Case {
        const char* name;
        testprg::Bytes bytes;
        QString message;
        bool error;
    } cases[] = {
        {"short.prg", {0x01, 0x10, 0x00}, QStringLiteral("Too short file to be a valid BASIC program."), true},
        {"empty.prg", {0x01, 0x10, 0x00, 0x00}, QStringLiteral("Empty program."), false},
        {"bad.prg", {0x01, 0x10, 0x01, 0x00}, QStringLiteral("Not a valid BASIC program."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new form with good.prg loaded first, so that there is a program to keep
        // when the second load fails.
        auto form = StartedForm();
        dialogAnswers.push_back(WriteFile(QStringLiteral("good.prg"), SmallProgram()));
        form->OpenPrgfile();
        ASSERT_TRUE(form->ProgramLoaded());
        const QStringList shown = PreviewLines(*form);
        const QString label = form->prgNameLbl->text();
        // The bad file lies in a folder of its own; beside good.prg, a change of the dialog's
        // folder could not be seen.
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        const QString bad = WriteFile(QStringLiteral("sub/") + QString::fromLatin1(c.name), c.bytes);
        dialogAnswers.push_back(bad);
        messages.clear();
        form->OpenPrgfile();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, bad + QStringLiteral(": ") + c.message);
        // An empty program is reported as a plain notice under the product's title, the other two
        // as errors.
        EXPECT_EQ(messages[0].error, c.error);
        EXPECT_EQ(messages[0].caption, c.error ? kErrorCaption : kTitle);
        EXPECT_TRUE(form->ProgramLoaded());
        EXPECT_EQ(PreviewLines(*form), shown);
        EXPECT_EQ(form->prgNameLbl->text(), label);
        EXPECT_EQ(form->ProgramName(), QStringLiteral("good"));
        // The dialog's folder moves to sub/ although the load failed, while the name, label and
        // preview stay with good.prg.
        EXPECT_EQ(Q(form->Logic().openDialog.initialDir), Path(QStringLiteral("sub/")));
    }
}

TEST_F(FormTest, ExportWritesThePageTheCoreBuildsCopiesTheFontOnceAndOpensIt) {
    auto form = StartedForm();
    dialogAnswers.push_back(WriteFile(QStringLiteral("my.game.prg"), SmallProgram()));
    form->OpenPrgfile();
    form->BoxOf(&listavo::Options::lowerCase)->setChecked(true);
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    const QString page = Path(QStringLiteral("out/page.html"));
    dialogAnswers.push_back(page);
    // Emptied so that the folder in the proposal has to come from the program's side.
    form->Logic().htmlSaveDialog.initialDir.clear();
    form->CreateHTML();

    // The first record is the open dialog, the second the save dialog.
    ASSERT_EQ(dialogsRun.size(), 2u);
    // Only the last suffix is replaced: my.game.prg becomes my.game.html, and the page is titled
    // my.game.
    EXPECT_EQ(dialogsRun[1].fileName, QStringLiteral("my.game.html"));
    EXPECT_EQ(dialogsRun[1].initialDir, dir.path() + u'/');  // taken from the source side
    EXPECT_TRUE(messages.empty());
    const listavo::PageLines expected =
        listavo::BuildHTMLPage(form->CurrentListing(), "my.game", form->CurrentOptions(), form->NumberWidth(), 2);
    EXPECT_EQ(ReadBytes(page).toStdString(), listavo::JoinPageLines(expected));
    // The folder of the chosen page is kept for the save dialog, apart from the open dialog's
    // folder.
    EXPECT_EQ(Q(form->Logic().htmlSaveDialog.initialDir), Path(QStringLiteral("out/")));
    ASSERT_EQ(urlsOpened.size(), 1u);
    EXPECT_EQ(urlsOpened[0], QUrl::fromLocalFile(page));

    const QString font = Path(QStringLiteral("out/") + QString::fromLatin1(listavo::kWebFontFileName.data()));
    const auto woff = listavo::assets::WebFont();
    // With an empty font asset there is nothing to copy, so the rest is left out.
    if (!woff.empty()) {
        EXPECT_EQ(ReadBytes(font).size(), qsizetype(woff.size()));
        // A web font already there is never replaced, whatever its glyphs.
        QFile f(font);
        // Opening for writing cuts the copied font to nothing. The eight new bytes start with the
        // WOFF signature but differ from the asset in size and content, so a second copy would
        // show.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wOFFmine");
        f.close();
        dialogAnswers.push_back(page);
        form->BoxOf(&listavo::Options::openBrowser)->setChecked(false);
        form->CreateHTML();
        EXPECT_EQ(ReadBytes(font), QByteArray("wOFFmine"));
        EXPECT_EQ(urlsOpened.size(), 1u);  // browser off
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(FormTest, TheTitleAndTheStatusLineShowWhatTheBehaviourSays) {
    auto form = StartedForm();
    // Once a program is loaded its name comes before the product's title; before the first
    // activation the title stands alone.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("HelloWorld - ") + kTitle);
    dialogAnswers.push_back(WriteFile(QStringLiteral("game.prg"), SmallProgram()));
    form->OpenPrgfile();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("game - ") + kTitle);

    const QString page = Path(QStringLiteral("game.html"));
    browserRefusal = QStringLiteral("Running as root without --no-sandbox is not supported.");
    dialogAnswers.push_back(page);
    // The fixture reports the refusal while CreateHTML runs, so the status line can be read right
    // after the call.
    form->CreateHTML();
    // This form of arg() fills both marks in one pass, so a %2 inside the path would not be taken
    // for a mark.
    EXPECT_EQ(form->statusBar()->currentMessage(),
              QStringLiteral("Wrote %1, but the browser did not open it: %2").arg(page, browserRefusal));
    browserRefusal.clear();
    dialogAnswers.push_back(page);
    form->CreateHTML();
    EXPECT_TRUE(form->statusBar()->currentMessage().startsWith(QStringLiteral("Wrote ") + page + QStringLiteral(" (")))
        << form->statusBar()->currentMessage().toStdString();
    // An empty answer cancels the dialog, and that clears what the last export left in the status
    // line.
    dialogAnswers.push_back(QString());
    form->CreateHTML();
    EXPECT_TRUE(form->statusBar()->currentMessage().isEmpty());
}

TEST_F(FormTest, ASingleFileExportCarriesTheFontAndCopiesNone) {
    auto form = StartedForm();
    EXPECT_FALSE(form->BoxOf(&listavo::Options::singleFile)->isChecked());
    form->BoxOf(&listavo::Options::singleFile)->setChecked(true);
    EXPECT_FALSE(form->BoxOf(&listavo::Options::copyWoff)->isEnabled());
    EXPECT_TRUE(form->BoxOf(&listavo::Options::copyWoff)->isChecked());  // kept for when the font goes beside the page again
    const QString page = Path(QStringLiteral("HelloWorld.html"));
    dialogAnswers.push_back(page);
    form->CreateHTML();

    EXPECT_TRUE(messages.empty());
    // The extra last argument hands the font's bytes to the page builder; the export with a
    // separate font file leaves it out.
    const listavo::PageLines expected = listavo::BuildHTMLPage(
        form->CurrentListing(), "HelloWorld", form->CurrentOptions(), form->NumberWidth(), 2, listavo::assets::WebFont());
    EXPECT_EQ(ReadBytes(page).toStdString(), listavo::JoinPageLines(expected));
    EXPECT_NE(ReadBytes(page).indexOf("data:font/woff;base64,"), -1);
    // copyWoff is still checked at this point, so singleFile has to win over it.
    EXPECT_FALSE(QFileInfo::exists(Path(QString::fromLatin1(listavo::kWebFontFileName.data()))));

    form->BoxOf(&listavo::Options::singleFile)->setChecked(false);
    EXPECT_TRUE(form->BoxOf(&listavo::Options::copyWoff)->isEnabled());
}

TEST_F(FormTest, AnExportThatCannotWriteNamesThePageAndOpensNothing) {
    auto form = StartedForm();
    dialogAnswers.push_back(WriteFile(QStringLiteral("demo.prg"), SmallProgram()));
    form->OpenPrgfile();
    const QString page = Path(QStringLiteral("no-such-dir/demo.html"));
    dialogAnswers.push_back(page);
    form->CreateHTML();
    EXPECT_EQ(dialogsRun.back().fileName, QStringLiteral("demo.html"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Couldn't create file ") + page);
    EXPECT_EQ(messages[0].caption, kErrorCaption);
    EXPECT_TRUE(urlsOpened.empty());
    // The export does not create a missing folder for the page.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("no-such-dir"))));

    // The page is written but the font cannot be: the same message, no browser.
    QDir(dir.path()).mkpath(QStringLiteral("blocked/") + QString::fromLatin1(listavo::kWebFontFileName.data()));
    // A folder now stands under the font's file name, so the font cannot be written there while
    // the page beside it can.
    const QString second = Path(QStringLiteral("blocked/demo.html"));
    dialogAnswers.push_back(second);
    messages.clear();
    form->CreateHTML();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Couldn't create file ") + second);
    // The page stays on disk after the font has failed; it is not taken back.
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_TRUE(urlsOpened.empty());
}

TEST_F(FormTest, ADroppedFileLoadsLikeTheOpenDialog) {
    auto form = StartedForm();
    const QString game = WriteFile(QStringLiteral("drop.prg"), SmallProgram());
    // Both events keep only a pointer to this object, so it has to live until they have been
    // handled.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(game)});
    QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    // In real use Qt offers a drop only to a widget that accepted the drag. sendEvent would
    // deliver it regardless, so the acceptance is checked on its own.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QApplication::processEvents();  // loaded once the drop is over
    EXPECT_TRUE(form->ProgramLoaded());
    EXPECT_EQ(form->ProgramName(), QStringLiteral("drop"));
    EXPECT_EQ(Q(form->Logic().openDialog.fileName), game);
    EXPECT_EQ(PreviewLines(*form).size(), 2);
}

TEST_F(FormTest, MenuItemsAndButtonsRunTheirCommands) {
    // A missing file leaves the form without a program, which both export commands below must
    // refuse. The box about the file itself is cleared away first.
    auto form = MakeForm({Path(QStringLiteral("missing.prg"))});
    form->FormActivate();
    messages.clear();
    form->HTMLmenu->trigger();
    form->startBtn->click();
    EXPECT_EQ(Texts(), std::vector<QString>({kRefused, kRefused}));
    form->OpenPrg->trigger();
    form->prgOpenBtn->click();
    // One dialog each from the menu item and the button; the two refused exports asked for none.
    EXPECT_EQ(dialogsRun.size(), 2u);
    form->AboutMenu->trigger();
    // The fixture's showModal counts the window and returns, so trigger() does not wait for anyone
    // to close it.
    EXPECT_EQ(modalShown, 1);
    // Without this the last check would pass on a window that was never visible.
    form->show();
    form->QuitMenu->trigger();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, EitherTitlePictureOpensTheAboutWindowAndTheCursorBlinks) {
    auto form = MakeForm();
    for (QLabel* img : {form->TitleImg, form->TitleImg2}) {
        // A release alone has to open the about window; no press is sent before it.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(img, &release);
    }
    EXPECT_EQ(modalShown, 2);

    // isHidden tells the picture's own state, whereas isVisible would be false throughout because
    // the form is never shown. Only a change is checked, so the wait has to cover an odd number of
    // blinks: a second one would bring the first state back.
    const bool hidden = form->TitleImg->isHidden();
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_NE(form->TitleImg->isHidden(), hidden);
}

TEST_F(FormTest, OnlyThePreviewGrowsWithTheWindow) {
    auto form = StartedForm();
    form->show();
    QApplication::processEvents();
    // Both rectangles are copies; geometry() returns a reference, which would follow the resize
    // and make the comparisons empty.
    const QRect button = form->prgOpenBtn->geometry();
    const QRect memo = form->Memo1->geometry();
    form->resize(form->width() + 200, form->height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(form->prgOpenBtn->geometry(), button);
    // The whole growth, 200 across and 100 down, has to go to the preview, with nothing shared out
    // to other widgets.
    EXPECT_EQ(form->Memo1->width(), memo.width() + 200);
    EXPECT_EQ(form->Memo1->height(), memo.height() + 100);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(FormTest, TheMachineChoiceShowsWhatWasFoundAndListsTheProgramAgain) {
    auto form = StartedForm();
    // Byte CC lies just past CB, the last token of BASIC 2.0, but is a token in BASIC 3.5, so the
    // two listings of this line differ. The load address 0x0801 is what the label gives as its
    // reason for the C64.
    dialogAnswers.push_back(WriteFile(QStringLiteral("c64.prg"), testprg::Program({{10, testprg::Hex("99 CC")}}, 0x0801)));
    form->OpenPrgfile();
    ASSERT_TRUE(form->ProgramLoaded());
    EXPECT_EQ(form->machineFoundLbl->text(), QStringLiteral("Found: C64, BASIC 2.0 (by its load address)"));
    EXPECT_EQ(form->machineBox->currentText(), QStringLiteral("Automatic"));
    QStringList names;
    for (int i = 0; i < form->machineBox->count(); ++i) names << form->machineBox->itemText(i);
    // Each machine, then its extensions and other BASIC versions, indented.
    EXPECT_EQ(names.mid(0, 5), QStringList({"Automatic", "Plus/4", "C64", "\u2003C64 with Simons' BASIC",
                                            "\u2003C64 with BASIC 4.0 extension"}));
    // Machines() counts the Automatic entry too, so the sizes match without adding one.
    EXPECT_EQ(names.size(), int(listavo::Machines().size()));
    for (const char* machine : {"C128", "VIC-20", "PET", "CBM-II", "C65", "MEGA65"}) EXPECT_TRUE(names.contains(machine));
    // indexOf gives -1 for a missing name, so this also fails when the indented entry is not
    // there; VIC-20 itself was found just above.
    EXPECT_EQ(names.indexOf("\u2003VIC-20 with Super Expander") > names.indexOf("VIC-20"), true);
    const QStringList c64 = PreviewLines(*form);
    const int plus4 = form->machineBox->findText(QStringLiteral("Plus/4"));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    form->machineBox->setCurrentIndex(plus4);
    emit form->machineBox->activated(plus4);
    EXPECT_EQ(form->CurrentOptions().machine, listavo::Machine::Plus4);
    // A machine chosen by hand is shown as "Listed as", without the reason in brackets that a
    // found one has.
    EXPECT_EQ(form->machineFoundLbl->text(), QStringLiteral("Listed as Plus/4, BASIC 3.5"));
    EXPECT_NE(PreviewLines(*form), c64);
}

}  // namespace
}  // namespace apptest
