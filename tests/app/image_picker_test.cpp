// Opening a disk or tape image in the window: its directory in the picker,
// the chosen program loaded, the label and the save proposal.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QListWidget>

#include "app_fixture.h"
#include "media/image_picker.h"
#include "media_writer.h"

namespace apptest {
namespace {

using listavo::app::ImagePicker;
using testprg::Bytes;
using testprg::DiskWriter;

class ImagePickerTest : public AppTest {
protected:
    // The disk mixes what can be chosen with what cannot: HELLO and BYE are BASIC programs, CODE
    // has the load address $C000 and holds machine code, and NOTES is a SEQ file by its type 0x81.
    // Between the header in row 0 and the free blocks in row 5, they fill rows 1 to 4 of the
    // picker in this order.
    QString Disk() {
        DiskWriter w(DiskWriter::Kind::D64, "MY DISK");
        w.AddFile("HELLO", SmallProgram());
        w.AddFile("CODE", testprg::Hex("00 C0 A9 00 60"));
        w.AddFile("NOTES", Bytes(20, 0x41), 0x81);
        w.AddFile("BYE", testprg::Program({{5, testprg::Hex("80")}}, 0x0801));  // a C64's
        return WriteFile(QStringLiteral("games.d64"), w.bytes());
    }
};

TEST_F(ImagePickerTest, ShowsTheDirectoryAndLoadsTheChosenProgram) {
    auto form = StartedForm();
    const QString path = Disk();
    QStringList rows, tips;
    std::vector<bool> greyed, choosable;
    // Texts and flags are copied out while the picker is open and checked once OpenPrgfile has
    // returned. A failing ASSERT in here leaves only the lambda, not the test.
    onModal = [&](QDialog& d) {
        auto& picker = dynamic_cast<ImagePicker&>(d);
        for (int r = 0; r < picker.list()->count(); ++r) {
            const QListWidgetItem* item = picker.list()->item(r);
            rows << item->text();
            tips << item->toolTip();
            greyed.push_back(!(item->flags() & Qt::ItemIsEnabled));
            choosable.push_back(item->flags() & Qt::ItemIsSelectable);
        }
        ASSERT_EQ(picker.list()->currentRow(), 1) << "the first program is preselected";
        // Enter or a double-click on BYE; a greyed entry cannot be chosen.
        picker.Choose(1);
        // Choose counts the files from 0, without the header row: 1 is CODE, shown greyed in row
        // 2, so nothing may be chosen yet.
        EXPECT_FALSE(picker.ChosenEntry());
        emit picker.list()->itemActivated(picker.list()->item(4));
    };
    dialogAnswers.push_back(path);
    form->OpenPrgfile();
    ASSERT_EQ(modalShown, 1);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("0 "))) << "the header, reversed after its line number";
    EXPECT_NE(rows[0][2], QLatin1Char('"'));
    // Each program names the machine it would be listed as.
    EXPECT_EQ(rows[1], QStringLiteral("1    \"HELLO\"            PRG  PLUS/4"));
    EXPECT_EQ(tips[1], QStringLiteral("Plus/4, BASIC 3.5"));
    EXPECT_TRUE(rows[4].endsWith(QStringLiteral("PRG  C64"))) << rows[4].toStdString();
    EXPECT_EQ(rows[5], QStringLiteral("664 BLOCKS FREE."));
    EXPECT_EQ(greyed, (std::vector<bool>{false, false, true, true, false, false}));
    // The header and the free blocks are enabled but not selectable: they look normal, yet cannot
    // be picked. CODE and NOTES are neither.
    EXPECT_EQ(choosable, (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(tips[2], QStringLiteral("not a BASIC program."));
    EXPECT_EQ(tips[3], QStringLiteral("a SEQ file, not a BASIC program."));
    EXPECT_TRUE(messages.empty());

    EXPECT_TRUE(form->ProgramLoaded());
    EXPECT_EQ(form->ProgramName(), QStringLiteral("BYE"));
    EXPECT_EQ(form->prgNameLbl->text(), QStringLiteral("games.d64 \u203A BYE"));
    EXPECT_EQ(PreviewLines(*form), QStringList{QStringLiteral("5 END")});

    form->CreateHTML();  // cancelled; the proposal is the entry's name
    // Entry 0 is the Open dialog and entry 1 the save dialog; the picker is counted in modalShown
    // instead.
    ASSERT_EQ(dialogsRun.size(), 2u);
    EXPECT_EQ(dialogsRun[1].fileName, QStringLiteral("BYE.html"));
}

TEST_F(ImagePickerTest, OpenRecentReopensTheImagesEntryWithoutAsking) {
    auto form = StartedForm();
    onModal = [](QDialog& d) {
        auto& picker = dynamic_cast<ImagePicker&>(d);
        emit picker.list()->itemActivated(picker.list()->item(4));  // BYE
    };
    form->LoadDroppedFile(Disk());
    ASSERT_EQ(form->ProgramName(), QStringLiteral("BYE"));
    ASSERT_FALSE(form->Recent().Items().empty());
    // Taken as a copy, because the next load changes the list it comes from.
    const listavo::window::RecentItem item = form->Recent().Items().front();
    EXPECT_EQ(item.entry, "BYE");

    // This load goes to the front of the recent files and moves the image to index 1, the entry
    // triggered below.
    form->LoadDroppedFile(WriteFile(QStringLiteral("other.prg"), SmallProgram()));
    // The menu is not opened on screen, so its signal is sent by hand before the actions are read.
    emit form->OpenRecentMenu->aboutToShow();
    const QList<QAction*> items = form->OpenRecentMenu->actions();
    ASSERT_GE(items.size(), 2);
    items[1]->trigger();
    // The one picker counted is that of the first drop; a second would make it 2.
    EXPECT_EQ(modalShown, 1) << "the entry is remembered: no picker";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->ProgramName(), QStringLiteral("BYE"));
    EXPECT_EQ(form->prgNameLbl->text(), QStringLiteral("games.d64 \u203A BYE"));
}

TEST_F(ImagePickerTest, CancellingKeepsTheProgramShown) {
    auto form = StartedForm();
    const QString before = form->ProgramName();
    form->LoadDroppedFile(Disk());  // the picker closes without a choice
    EXPECT_EQ(modalShown, 1);
    // Holds whether or not the window started with a program: loaded goes with a name, not loaded
    // with an empty one.
    EXPECT_EQ(form->ProgramLoaded(), !before.isEmpty());
    EXPECT_EQ(form->ProgramName(), before);
}

TEST_F(ImagePickerTest, DamagedAndEmptyImagesSayWhy) {
    auto form = StartedForm();
    DiskWriter w(DiskWriter::Kind::D64, "BROKEN");
    w.AddFile("DATA", Bytes(20, 0x41), 0x81);
    // Track 18 sector 1 is the first directory sector, and its first two bytes name the next one.
    // Pointing them at 18/1 itself makes a chain without an end, which the reader has to notice.
    w.Sector(18, 1)[0] = 18;  // the directory loops onto itself
    w.Sector(18, 1)[1] = 1;
    form->LoadDroppedFile(WriteFile(QStringLiteral("broken.d64"), w.bytes()));
    // DATA is a SEQ file, so there is nothing to choose and no picker opens; the loop is reported
    // first, then the lack of a program.
    EXPECT_EQ(modalShown, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("broken.d64, directory: the chain loops back to track 18 sector 1."));
    EXPECT_EQ(messages[1].text, QStringLiteral("broken.d64: no BASIC program on this image."));
}

TEST_F(ImagePickerTest, APc64FileLoadsItsOneProgramDirectly) {
    auto form = StartedForm();
    form->LoadDroppedFile(WriteFile(QStringLiteral("one.p00"), testprg::Pc64File("ONE", SmallProgram())));
    EXPECT_EQ(modalShown, 0);
    EXPECT_TRUE(form->ProgramLoaded());
    EXPECT_EQ(form->prgNameLbl->text(), QStringLiteral("one.p00 \u203A ONE"));
}

}  // namespace
}  // namespace apptest
