// The window as a user meets it: long paths, zoom, drops, a failed export,
// scroll position across option changes, keyboard, Open Recent.
#include <QAbstractTextDocumentLayout>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include "app_fixture.h"
#include "main/option_column.h"
#include "ini_file.h"

namespace apptest {
namespace {

using listavo::window::RecentItem;

// Drives the main window through its own methods and sent Qt events, then checks what a user would
// meet: widget geometry, scroll position, dialogs, message texts and the settings file. Each test
// gets its window from StartedForm and queues file dialog answers in dialogAnswers before the
// command that asks for them. The fixture's records, such as messages and dialogsRun, show
// afterwards what happened. Geometry means little until the layout has settled, so processEvents
// follows show. Tests that read the settings file destroy the window first.
class WindowUseTest : public AppTest {
protected:
    // Queues the path before calling OpenPrgfile, because the open dialog takes its answer from
    // dialogAnswers during that call. The result of the load is not checked here; a test that
    // depends on it has to look at the window itself.
    std::unique_ptr<TForm1> Opened(const QString& path) {
        auto form = StartedForm();
        dialogAnswers.push_back(path);
        form->OpenPrgfile();
        return form;
    }
    // A program of `count` lines: n PRINT "LINE".
    static testprg::Bytes ManyLines(int count) {
        std::vector<testprg::Line> lines;
        // Line numbers start at 1 and are cast to 16 bits, so a count above 65535 would wrap to 0.
        // The callers use 300 and 400, enough to make the preview scroll.
        for (int i = 1; i <= count; ++i) lines.push_back({std::uint16_t(i), testprg::Hex("99 22 4C 49 4E 45 22")});
        return testprg::Program(lines);
    }
    // Searches the panel at every depth and keeps check boxes, labels, push buttons and combo
    // boxes, so plain containers are left out. Subclasses pass too, since qobject_cast accepts
    // them. The window must have a child named optionPanel.
    static QList<QWidget*> ColumnControls(TForm1& form) {
        auto* panel = form.findChild<QWidget*>(QStringLiteral("optionPanel"));
        QList<QWidget*> out;
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) ||
                qobject_cast<QComboBox*>(w))
                out << w;
        return out;
    }
};

TEST_F(WindowUseTest, ALongPathIsElidedInTheMiddleAndNeverClipsTheOptionColumn) {
    QString sub = dir.path();
    for (const char c : {'a', 'b', 'c'}) {
        // Three folders of 100 letters, each with its slash, add 303 characters, so the path
        // passes 300 wherever the test folder lies. Splitting them up keeps each name below the
        // 255 bytes that common file systems allow for one.
        sub += u'/' + QString(100, QChar::fromLatin1(c));
        ASSERT_TRUE(QDir().mkpath(sub));
    }
    // WriteFile is given a name relative to the test folder, so mid drops that folder's path and
    // the slash after it, hence the + 1.
    const QString path = WriteFile(sub.mid(dir.path().size() + 1) + QStringLiteral("/game.prg"), SmallProgram());
    ASSERT_GE(path.size(), 300);
    auto form = StartedForm();
    form->show();
    QApplication::processEvents();
    const QSize before = form->size();
    // The minimum width is recorded as well as the size: a label that asked for room for its whole
    // text would raise the minimum, and the user could no longer make the window narrow.
    const int minimumBefore = form->minimumSizeHint().width();
    dialogAnswers.push_back(path);
    form->OpenPrgfile();
    QApplication::processEvents();
    ASSERT_TRUE(form->ProgramLoaded());

    EXPECT_EQ(form->size(), before);
    EXPECT_EQ(form->minimumSizeHint().width(), minimumBefore);
    EXPECT_EQ(form->prgNameLbl->text(), path);
    EXPECT_EQ(form->prgNameLbl->toolTip(), path);
    // text() still returns the full path while ShownText returns what is painted. Shorter than the
    // path but still ending in the file name means the cut was not made at the end.
    const QString shown = form->prgNameLbl->ShownText();
    EXPECT_LT(shown.size(), path.size());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/game.prg"))) << shown.toStdString();
    EXPECT_LE(form->prgNameLbl->geometry().right(), form->Memo1->geometry().right());
    for (QWidget* w : ColumnControls(*form)) {
        // A widget without a text property, such as a combo box, yields an empty string here, so
        // the trace then shows its object name alone.
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->property("text").toString().toStdString());
        EXPECT_GE(w->width(), w->sizeHint().width());
        // The controls sit at different depths, so both edges are mapped to window coordinates
        // before they are compared. The right edge of a control may touch the left edge of the
        // preview but not pass it.
        EXPECT_LE(w->mapTo(form.get(), QPoint(w->width(), 0)).x(), form->Memo1->mapTo(form.get(), QPoint()).x());
    }
}

// Run on several screens by CTest (1366 x 768; 1920 x 1080 at scale 1, 1.5
// and 2), and on the test platform's default one.
TEST_F(WindowUseTest, TheWindowFitsItsScreenWithEveryControlReachable) {
    auto form = StartedForm();
    form->show();
    QApplication::processEvents();
    const QRect avail = form->screen()->availableGeometry();
    SCOPED_TRACE(testing::Message() << "screen " << avail.width() << "x" << avail.height());
    // frameGeometry includes the title bar and borders, so the decorated window has to fit, not
    // just its contents.
    EXPECT_TRUE(avail.contains(form->frameGeometry()));
    // At scale 2 a 1920 x 1080 screen measures 960 x 540 in Qt's logical pixels. Taking off 20 and
    // 40 for the frame leaves limits of 940 x 500 for the minimum size, checked on every screen
    // the test runs on.
    EXPECT_LE(form->minimumWidth(), 960 - 20);  // 1920 x 1080 at scale 2, with a frame
    EXPECT_LE(form->minimumHeight(), 540 - 40);

    // The two commands are always in view; only the options scroll, each to every box.
    const QRect central = form->centralWidget()->geometry();
    for (QPushButton* b : {form->prgOpenBtn, form->startBtn}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(central.contains(QRect(b->mapTo(form.get(), QPoint()), b->size()))) << b->objectName().toStdString();
        // Walks from the button up through all its parents to prove that no scrolling column
        // contains it; inside one, it could be scrolled out of sight.
        for (QWidget* p = b; p; p = p->parentWidget())
            EXPECT_FALSE(qobject_cast<listavo::app::OptionColumn*>(p)) << b->objectName().toStdString();
    }
    const QList<listavo::app::OptionColumn*> columns = form->findChildren<listavo::app::OptionColumn*>();
    // Without a column the loops below would pass without checking anything.
    ASSERT_FALSE(columns.empty());
    for (listavo::app::OptionColumn* column : columns) {
        EXPECT_TRUE(central.contains(QRect(column->mapTo(form.get(), QPoint()), column->size())));
        const QRect view = column->viewport()->rect();
        for (QWidget* w : column->widget()->findChildren<QWidget*>()) {
            // Tests visibility relative to the column's content, which leaves out children that
            // are hidden themselves but keeps those merely scrolled out of view.
            if (!w->isVisibleTo(column->widget())) continue;
            // Margins of 0 scroll just far enough to show the widget. It must then lie wholly
            // inside the viewport, so a control larger than the view would fail too.
            column->ensureWidgetVisible(w, 0, 0);
            QApplication::processEvents();
            EXPECT_TRUE(view.contains(QRect(w->mapTo(column->viewport(), QPoint()), w->size())))
                << w->objectName().toStdString();
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        }
    }
    // The preview's geometry is taken as relative to the central widget; adding that widget's
    // position turns it into window coordinates, to match form->rect().
    EXPECT_TRUE(form->rect().contains(form->Memo1->geometry().translated(form->centralWidget()->pos())));
    EXPECT_GE(form->Memo1->height(), 150);

    // Where the design size has room, the window opens as designed: all of
    // the column at once, no scroll bar.
    if (avail.width() >= 1100 && avail.height() >= 800) {
        EXPECT_GE(form->width(), 1008);
        EXPECT_GE(form->height(), 700);
        for (listavo::app::OptionColumn* column : columns) EXPECT_FALSE(column->verticalScrollBar()->isVisible());
    }
}

TEST_F(WindowUseTest, ThePreviewStaysAtZoomOneWhateverTheWheelOrKeysDo) {
    auto form = Opened(WriteFile(QStringLiteral("many.prg"), ManyLines(300)));
    form->show();
    QApplication::processEvents();
    const QFont font = form->Memo1->font();
    const double indent = form->HangingIndentPoints();
    // The vertical angle of -240 is two wheel notches of 120 each, turned towards the end of the
    // text. With Ctrl held, a read-only QTextEdit would change its font size by default, whereas
    // this preview has to move its scroll bar. The event goes to the viewport, where a scroll area
    // receives its wheel input.
    QWheelEvent zoom(QPointF(50, 50), form->Memo1->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->Memo1->viewport(), &zoom);
    EXPECT_GT(form->Memo1->verticalScrollBar()->value(), 0);  // scrolled instead
    for (const QKeySequence::StandardKey key : {QKeySequence::ZoomIn, QKeySequence::ZoomOut}) {
        // A standard key stands for the platform's own shortcut, so the first combination of the
        // sequence is taken apart into key and modifiers instead of being written out here.
        const QKeySequence seq(key);
        QKeyEvent press(QEvent::KeyPress, seq[0].key(), seq[0].keyboardModifiers());
        QApplication::sendEvent(form->Memo1, &press);
    }
    EXPECT_EQ(form->Memo1->font(), font);
    form->BoxOf(&listavo::Options::links)->toggle();  // a rebuild keeps it too
    EXPECT_EQ(form->Memo1->font(), font);
    // The document keeps a default font of its own, apart from the widget's, so a rebuild could
    // change one and leave the other.
    EXPECT_EQ(form->Memo1->document()->defaultFont().pointSizeF(), font.pointSizeF());
    EXPECT_DOUBLE_EQ(form->HangingIndentPoints(), indent);
}

TEST_F(WindowUseTest, OnlyFilesTheWindowOpensAreAcceptedAndLoadedAfterTheDrop) {
    QDir(dir.path()).mkdir(QStringLiteral("folder.prg"));
    const QString game = WriteFile(QStringLiteral("GAME.PRG"), SmallProgram());
    const QString notes = WriteFile(QStringLiteral("notes.odt"), SmallProgram());
    const QString mixed = WriteFile(QStringLiteral("mixed.Prg"), SmallProgram());
    // The cases separate the conditions: the extension counts in any letter case, the contents do
    // not help a wrong extension, a folder is refused despite its .prg name, and so are two files
    // at once and an address that is not local.
    struct Case {
        QList<QUrl> urls;
        bool accepted;
    } cases[] = {
        {{QUrl::fromLocalFile(game)}, true},
        {{QUrl::fromLocalFile(mixed)}, true},
        {{QUrl::fromLocalFile(notes)}, false},
        {{QUrl::fromLocalFile(Path(QStringLiteral("folder.prg")))}, false},
        {{QUrl::fromLocalFile(game), QUrl::fromLocalFile(mixed)}, false},
        {{QUrl(QStringLiteral("https://example.org/game.prg"))}, false},
    };
    auto form = StartedForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.urls.first().toString().toStdString());
        QMimeData mime;
        mime.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The event starts out refused, so an accepted one can only be the work of the window's
        // handler.
        enter.setAccepted(false);
        QApplication::sendEvent(form.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
    }

    // A program that fails: its box comes only after the drop has returned.
    const QString bad = WriteFile(QStringLiteral("bad.prg"), {0x01, 0x10, 0x01, 0x00});
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(bad)});
    QDropEvent drop(QPointF(500, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns once the handler has finished. The load must still be pending at that
    // point, because a modal box inside the handler would hold up the program the file was dragged
    // from; processEvents below then runs it.
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(messages.empty());
    // No file has been loaded by this test so far, so this is the program the window started with.
    // The same check after the failed load shows that it was kept.
    EXPECT_TRUE(form->ProgramLoaded());
    QApplication::processEvents();
    EXPECT_EQ(Texts(), std::vector<QString>({bad + QStringLiteral(": Not a valid BASIC program.")}));
    EXPECT_TRUE(form->ProgramLoaded()) << "the program shown stays";
}

TEST_F(WindowUseTest, AFailedExportLeavesTheSaveFolderWhereTheLastPageWent) {
    auto form = Opened(WriteFile(QStringLiteral("demo.prg"), SmallProgram()));
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    dialogAnswers.push_back(Path(QStringLiteral("out/demo.html")));
    form->CreateHTML();
    ASSERT_TRUE(messages.empty());
    const QString good = Path(QStringLiteral("out/"));
    // The remembered folder ends with a slash, and the comparison is exact.
    ASSERT_EQ(Q(form->Logic().htmlSaveDialog.initialDir), good);

    // The folder in this path is never created, so the export fails when it tries to create its
    // file.
    const QString refused = Path(QStringLiteral("no-such-dir/demo.html"));
    dialogAnswers.push_back(refused);
    form->CreateHTML();
    EXPECT_EQ(Texts(), std::vector<QString>({QStringLiteral("Couldn't create file ") + refused}));
    EXPECT_EQ(Q(form->Logic().htmlSaveDialog.initialDir), good);
    form->CreateHTML();  // cancelled: the dialog opened in the good folder
    EXPECT_EQ(dialogsRun.back().initialDir, good);
    EXPECT_FALSE(dialogsRun.back().fileName.contains(QStringLiteral("no-such-dir")));
    // Destroying the window first makes sure that whatever it saves on closing is in the file
    // before it is read.
    form.reset();
    listavo::window::IniFile ini;
    ASSERT_TRUE(ini.Load(IniPath().toStdString()));
    EXPECT_EQ(Q(ini.Value("Settings", "TargetDir", {})), good);
}

TEST_F(WindowUseTest, OptionChangesKeepTheTopLineAndALoadStartsAtTheTop) {
    auto form = Opened(WriteFile(QStringLiteral("many.prg"), ManyLines(400)));
    form->show();
    QApplication::processEvents();
    const auto topLine = [&] { return form->Memo1->LineAtTop().paragraph; };
    // Paragraph 250 of at least 400 leaves enough text below it to be scrolled to the top edge; a
    // place near the end could not get there.
    form->Memo1->ShowAtTop({250, 0});
    ASSERT_EQ(topLine(), 250);
    // The boxes are not switched back, so each step works on the sum of the changes before it. The
    // paragraph is compared and not the scroll value, because options such as double size change
    // the height of the lines above.
    for (QCheckBox* box : {form->BoxOf(&listavo::Options::lineSpacing), form->BoxOf(&listavo::Options::dblSize), form->BoxOf(&listavo::Options::lineBreak), form->BoxOf(&listavo::Options::format),
                           form->BoxOf(&listavo::Options::indented), form->BoxOf(&listavo::Options::syntaxHighlighting), form->BoxOf(&listavo::Options::links), form->BoxOf(&listavo::Options::lowerCase)}) {
        box->toggle();
        QApplication::processEvents();
        EXPECT_EQ(topLine(), 250) << box->objectName().toStdString();
        EXPECT_GT(form->Memo1->verticalScrollBar()->value(), 0);
    }
    dialogAnswers.push_back(WriteFile(QStringLiteral("other.prg"), ManyLines(300)));
    form->OpenPrgfile();
    QApplication::processEvents();
    EXPECT_EQ(form->Memo1->verticalScrollBar()->value(), 0);
}

TEST_F(WindowUseTest, CtrlHomeAndCtrlEndJumpThroughThePreview) {
    auto form = Opened(WriteFile(QStringLiteral("many.prg"), ManyLines(400)));
    form->show();
    QApplication::processEvents();
    QScrollBar* bar = form->Memo1->verticalScrollBar();
    // If everything fitted, minimum and maximum would both be 0 and the checks below would pass
    // without any jump.
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(form->Memo1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(WindowUseTest, KeyboardReachesEveryCommand) {
    auto form = Opened(WriteFile(QStringLiteral("demo.prg"), SmallProgram()));
    form->show();
    form->activateWindow();
    // Qt reports no focus widget unless one of the application's windows is active, and the Tab
    // loop below sends its keys to that widget.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    EXPECT_EQ(form->findChild<QMenu*>(QStringLiteral("FileMenu"))->title(), QStringLiteral("&File"));
    EXPECT_EQ(form->AboutMenu->text(), QStringLiteral("&About"));
    // Every menu and every entry in it can be reached with Alt and a letter.
    for (QAction* top : form->menuBar()->actions()) {
        EXPECT_TRUE(top->text().contains(u'&')) << top->text().toStdString();
        // A top entry without a menu is a command itself, and its own mnemonic has just been
        // checked.
        if (!top->menu()) continue;
        for (QAction* a : top->menu()->actions())
            EXPECT_TRUE(a->isSeparator() || a->text().contains(u'&')) << a->text().toStdString();
    }
    // Tab visits only controls that show where the focus is, round and round.
    form->prgOpenBtn->setFocus();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        // This has to stop the test, because the next round would send its key to a null widget.
        ASSERT_NE(at, nullptr);
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(at) || at == form->machineBox || at == form->checksumBox ||
                    at == form->Memo1)
            << at->metaObject()->className();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form->prgOpenBtn, form->startBtn, form->TitleImg,
                                                       form->TitleImg2})
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();

    // Opening the program has already recorded a dialog, so the count is taken here and the new
    // ones are indexed from it. No answers are queued any more, so each of the four is recorded
    // and then cancelled.
    const std::size_t dialogs = dialogsRun.size();
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogsRun.size(), dialogs + 4);
    EXPECT_EQ(dialogsRun[dialogs + 3].title, QStringLiteral("Save listing as text"));
    EXPECT_EQ(dialogsRun[dialogs].mode, FileDialog::Mode::Open);
    EXPECT_EQ(dialogsRun[dialogs + 1].mode, FileDialog::Mode::Save);
    EXPECT_EQ(dialogsRun[dialogs + 2].mode, FileDialog::Mode::Save);
    QTest::keyClick(form.get(), Qt::Key_F1);
    QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);  // the About mnemonic
    // F1 and Alt+A have to show one box each.
    EXPECT_EQ(modalShown, 2);

    // The preview shows a frame in the highlight colour while it has the focus.
    const auto frameColour = [&] { return form->Memo1->grab().toImage().pixelColor(0, form->Memo1->height() / 2); };
    form->prgOpenBtn->setFocus();
    QApplication::processEvents();
    EXPECT_NE(frameColour(), form->Memo1->FocusFrameColor());
    form->Memo1->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(form->Memo1->hasFocus());
    EXPECT_EQ(frameColour(), form->Memo1->FocusFrameColor());

    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowUseTest, OpenRecentListsTheLastEightAndForgetsAFileThatHasGone) {
    // Settings the user wrote by hand: nothing of them may change.
    const QByteArray settings =
        "; mine\n[Settings]\nLinks = yes\nDblSize=1\nSourceDir=" + dir.path().toUtf8() + "/\nTargetDir=\n";
    {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    std::vector<QString> paths;
    {
        auto form = StartedForm();
        for (int i = 0; i < 10; ++i) {
            paths.push_back(WriteFile(QStringLiteral("p%1.prg").arg(i), SmallProgram()));
            dialogAnswers.push_back(paths.back());
            form->OpenPrgfile();
        }
        dialogAnswers.push_back(paths[4]);  // again: to the front, once
        form->OpenPrgfile();
        dialogAnswers.push_back(WriteFile(QStringLiteral("bad.prg"), {0x01, 0x10, 0x01, 0x00}));
        form->OpenPrgfile();  // a failed load is not listed
        std::vector<QString> listed;
        for (const RecentItem& i : form->Recent().Items()) listed.push_back(Q(i.path));
        // Ten loads leave p9 down to p2 in a list of eight. Opening p4 again moves it to the front
        // without a second entry, so nothing drops off the end: 4, 9, 8, 7, 6, 5, 3, 2.
        EXPECT_EQ(listed, std::vector<QString>({paths[4], paths[9], paths[8], paths[7], paths[6], paths[5],
                                                paths[3], paths[2]}));
    }
    {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // Read with LF, written with CR LF.
        EXPECT_TRUE(written.startsWith(QByteArray(settings).replace("\n", "\r\n"))) << written.toStdString();
        EXPECT_TRUE(written.contains("[Recent]"));
    }

    // Clears what the failed load reported, so that the exact comparisons below see only new
    // messages.
    messages.clear();
    auto form = StartedForm();
    ASSERT_EQ(form->Recent().Items().size(), 8u);
    // The entries are made ready when the menu is about to show; emitting the signal does that
    // without opening a popup.
    emit form->OpenRecentMenu->aboutToShow();
    QList<QAction*> items = form->OpenRecentMenu->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_TRUE(items[1]->text().startsWith(QStringLiteral("&2 ")));
    items[1]->trigger();  // p9, loaded like the open dialog
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->ProgramName(), QStringLiteral("p9"));
    EXPECT_EQ(Q(form->Logic().openDialog.fileName), paths[9]);
    EXPECT_EQ(Q(form->Recent().Items().front().path), paths[9]);

    QFile::remove(paths[7]);
    // The list now starts p9, p4, p8, p7, so index 3 is the deleted file. The actions are fetched
    // again because those from the earlier showing may be out of date. The entry is still offered
    // and goes only once it has been chosen.
    emit form->OpenRecentMenu->aboutToShow();
    items = form->OpenRecentMenu->actions();
    items[3]->trigger();  // p7, gone
    EXPECT_EQ(Texts(), std::vector<QString>({QStringLiteral("Cannot find file ") + paths[7]}));
    EXPECT_EQ(form->Recent().Items().size(), 7u);
    for (const RecentItem& i : form->Recent().Items()) EXPECT_NE(Q(i.path), paths[7]);
}

}  // namespace
}  // namespace apptest
