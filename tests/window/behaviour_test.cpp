// The window's behaviour through a fake face: loads of every kind, what each
// option redoes, work that arrives while other work runs, the export and the
// listing as text.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

#include "embedded_assets.h"
#include "fake_face.h"
#include "media_writer.h"
#include "messages.h"
#include "page/page_file.h"

namespace windowtest {
namespace {

namespace fs = std::filesystem;
using listavo::Options;
using testprg::Slurp;

// Adds one ready-made disk image to the shared fixture. A test queues the answers of the dialogs
// and the picker in `face`, calls the window, then reads back what the window drew, said and
// opened there.
class LoadTest : public BehaviourTest {
protected:
    // HELLO and BYE are programs; CODE and NOTES are not.
    std::string Disk() {
        // The picker's answers count entries from 0 in the order added here, the non-programs
        // included: HELLO is 0, CODE 1, NOTES 2 and BYE 3. Adding or moving an entry changes what
        // a test's `pickerAnswer` selects.
        testprg::DiskWriter w(testprg::DiskWriter::Kind::D64, "MY DISK");
        w.AddFile("HELLO", SmallProgram());
        // The load address $C000, low byte first, then three bytes of machine code: no BASIC line
        // is in it.
        w.AddFile("CODE", testprg::Hex("00 C0 A9 00 60"));
        w.AddFile("NOTES", testprg::Bytes(20, 0x41), 0x81);
        // $80 is the token of END, so the listing of this entry is the single row "5 END".
        w.AddFile("BYE", testprg::Program({{5, testprg::Hex("80")}}));
        return WriteFile("games.d64", w.bytes());
    }
};

TEST_F(LoadTest, TheFirstActivationShowsTheSampleOnce) {
    auto b = Started();
    ASSERT_TRUE(b->ProgramLoaded());
    EXPECT_EQ(b->ProgramName(), "HelloWorld");
    // The sample comes from no file, so there is no path to report, yet it has a name for the save
    // dialogs to propose.
    EXPECT_TRUE(b->LoadedFrom().empty());
    EXPECT_EQ(b->htmlSaveDialog.fileName, "HelloWorld");
    EXPECT_FALSE(face.rows.empty());
    EXPECT_TRUE(face.messages.empty());
    // Emptying the record here makes the last check see the second activation alone.
    face.calls.clear();
    b->Activate();
    EXPECT_TRUE(face.calls.empty());
}

TEST_F(LoadTest, AnActivationDuringOtherWorkWaitsForIt) {
    auto b = Make();
    // The fake runs this callback while the message box counts as open, which is how a test gets a
    // call into the window in the middle of other work.
    face.onMessage = [&] { b->Activate(); };
    b->CreateHTML();  // nothing loaded yet: a box, inside which the window activates
    // The activation was handed to the face to be run later. The fake just stores it, so the test
    // decides when its turn comes.
    ASSERT_EQ(face.later.size(), 1u);
    EXPECT_FALSE(b->ProgramLoaded());
    // Taken away before the postponed work runs, so that a box shown by that work could not
    // activate the window a second time.
    face.onMessage = nullptr;
    face.later[0]();
    EXPECT_TRUE(b->ProgramLoaded());
}

TEST_F(LoadTest, TheCommandLinesFileIsLoadedAbsoluteAndRemembered) {
    const std::string prg = WriteFile("game.prg", SmallProgram());
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    // The relative name has meaning only while the current folder is `dir_`. The label,
    // `LoadedFrom` and the recent list must all hold the full path, since the folder changes right
    // after.
    auto b = Started({"game.prg"});
    fs::current_path(before);  // the folder must go at the end, which Windows refuses for the current one
    // A failing ASSERT leaves the test at once, so it stands after the line that restores the
    // current folder.
    ASSERT_TRUE(b->ProgramLoaded()) << testing::PrintToString(face.Texts());
    EXPECT_EQ(face.rows, (std::vector<std::string>{"10 PRINT \"A\":GOTO 10", "20 REM HI"}));
    EXPECT_EQ(face.label, prg);
    EXPECT_EQ(b->LoadedFrom(), prg);
    EXPECT_EQ(b->ProgramName(), "game");
    EXPECT_EQ(face.recentShown.Items().front().path, prg);
    EXPECT_TRUE(face.openEnabled);
}

TEST_F(LoadTest, AfterTheCommandLinesFileTheSaveDialogsProposeItsNameBesideIt) {
    // Two folders, so that the one holding the program and the one remembered in the settings can
    // be told apart in the proposals.
    fs::create_directory(dir_ / "progs");
    fs::create_directory(dir_ / "pages");
    const std::string prg = WriteFile("progs/game.prg", SmallProgram());
    // A folder remembered from an earlier run yields to the program's own.
    WriteText("listavo.ini", "[Settings]\nTargetDir=" + Path("pages/") + "\n");
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    auto b = Started({"progs/game.prg"});
    fs::current_path(before);  // the folder must go at the end, which Windows refuses for the current one
    ASSERT_TRUE(b->ProgramLoaded()) << testing::PrintToString(face.Texts());
    // An empty answer cancels a dialog. Both saves end there, and what counts is the name and
    // folder that each dialog was opened with.
    face.dialogAnswers = {"", ""};
    b->CreateHTML();
    b->SaveListingAsText();
    ASSERT_EQ(face.dialogsRun.size(), 2u);
    EXPECT_EQ(face.dialogsRun[0].fileName, "game.html");
    // Joining an empty last part gives the path its closing separator, which the dialogs' folders
    // carry as well.
    const std::string progs = (dir_ / "progs" / "").string();
    EXPECT_EQ(face.dialogsRun[0].initialDir, progs);
    EXPECT_EQ(face.dialogsRun[1].fileName, "game.txt");
    EXPECT_EQ(face.dialogsRun[1].initialDir, progs);
    EXPECT_EQ(b->openDialog.initialDir, progs);
}

// The title takes the name as the program has it, the slash of "PLUS/4 DEMO" included. Proposed
// file names are treated differently.
TEST_F(LoadTest, TheTitleNamesTheProgramShown) {
    const std::string kTitle(listavo::product::kTitle);
    auto b = Started();
    EXPECT_EQ(face.title, "HelloWorld - " + kTitle);
    testprg::DiskWriter w(testprg::DiskWriter::Kind::D64, "MY DISK");
    w.AddFile("PLUS/4 DEMO", SmallProgram());
    face.pickerAnswer = 0;
    b->LoadDroppedFile(WriteFile("demo.d64", w.bytes()));
    EXPECT_EQ(face.title, "PLUS/4 DEMO - " + kTitle);
    b->LoadDroppedFile(WriteFile("game.prg", SmallProgram()));
    EXPECT_EQ(face.title, "game - " + kTitle);
    // The load address $1001 and one link word, both low byte first, and then the file ends: the
    // link promises a line that is not there.
    b->LoadDroppedFile(WriteFile("bad.prg", {0x01, 0x10, 0x01, 0x00}));
    EXPECT_EQ(face.title, "game - " + kTitle) << "a refused file leaves the program shown";
}

TEST_F(LoadTest, AFailedLoadNamesTheFileAndKeepsTheProgramShown) {
    struct Case {
        const char* name;
        // The bad files are cut off after the first link, larger than the 65536 bytes a 16-bit
        // address can reach, and too short even for a load address.
        testprg::Bytes bytes;
    } cases[] = {
        {"bad.prg", {0x01, 0x10, 0x01, 0x00}},
        {"picture.prg", testprg::Bytes(70000, 0x89)},  // far too large: the size rule speaks
        {"short.prg", {0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = WriteFile(c.name, c.bytes);
        // Each case gets a window of its own with the sample loaded, while `face` is shared by
        // them. Its messages are therefore cleared below, before the load that is to fail.
        auto b = Started();
        const auto rows = face.rows;
        const std::string label = face.label;
        face.messages.clear();
        face.dialogAnswers.push_back(bad);
        b->OpenPrgfile();
        EXPECT_TRUE(b->ProgramLoaded());
        ASSERT_EQ(face.messages.size(), 1u);
        EXPECT_TRUE(face.messages[0].error);
        // The text opens with the full path, so the user can tell which file was refused although
        // the label still names the old program.
        EXPECT_TRUE(face.messages[0].text.starts_with(bad)) << face.messages[0].text;
        EXPECT_EQ(face.rows, rows);
        EXPECT_EQ(face.label, label);
        EXPECT_EQ(b->ProgramName(), "HelloWorld");
        // The dialog's folder moves to that of the chosen file even though the load failed, so the
        // next attempt starts there. The program, its label and its name stay.
        EXPECT_EQ(b->openDialog.initialDir, (dir_ / "").string());
        EXPECT_TRUE(face.openEnabled);
    }
}

TEST_F(LoadTest, ATextListingIsTokenized) {
    // Typed in small letters, shown in capitals: the rows below are listed from the tokenized
    // program and not copied from the text.
    const std::string text = WriteText("hello.bas", "10 print \"hi\"\n20 goto 10\n");
    auto b = Started();
    b->LoadDroppedFile(text);
    ASSERT_TRUE(b->ProgramLoaded()) << testing::PrintToString(face.Texts());
    EXPECT_EQ(face.rows, (std::vector<std::string>{"10 PRINT \"HI\"", "20 GOTO 10"}));
    EXPECT_EQ(face.machineShown, "Listed as Plus/4, BASIC 3.5 (a text listing names no machine)");

    // Lines no editor stores load with their warnings said once, in one box.
    face.messages.clear();
    b->LoadDroppedFile(WriteText("odd.bas", "10 print\n10 print\n64000 end\n"));
    ASSERT_TRUE(b->ProgramLoaded());
    EXPECT_EQ(b->ProgramName(), "odd");
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_FALSE(face.messages[0].error);
    // Two line breaks make three lines of text in the one box.
    EXPECT_EQ(std::count(face.messages[0].text.begin(), face.messages[0].text.end(), '\n'), 2);
}

TEST_F(LoadTest, TextsAndImageEntriesAreJudgedForTheMachineChosen) {
    auto b = Started();
    // The machine is chosen before the load because a text is tokenized for it: the load address
    // and the tokens checked below both follow from this choice.
    b->SetMachine(listavo::Machine::C128);
    b->LoadDroppedFile(WriteText("bank.txt", "10 bank 15:graphic 1\n"));
    ASSERT_TRUE(b->ProgramLoaded()) << testing::PrintToString(face.Texts());
    EXPECT_EQ(b->ListedMachine(), listavo::Machine::C128);
    EXPECT_EQ(b->Image().LoadAddress(), 0x1C01);
    // Bytes 0 and 1 hold the load address, 2 and 3 the link, 4 and 5 the line number, so byte 6 is
    // the first of the line's text. $FE is the prefix of BASIC 7.0's two-byte tokens.
    EXPECT_EQ(b->Image().bytes[6], 0xFE) << "BANK is tokenized";

    // Too large for a PET: the picker is told so before anything is chosen.
    std::vector<testprg::Line> lines;
    // A stored line takes 2 bytes of link, 2 of number, 90 of text and a closing zero, 95 in all.
    // 400 of them make 38000 bytes, more than the 32768 of a PET's full memory.
    for (unsigned n = 0; n < 400; ++n) lines.push_back({n, testprg::Bytes(90, 0x41)});
    testprg::DiskWriter w(testprg::DiskWriter::Kind::D64, "DISK");
    w.AddFile("BIG", testprg::Program(lines, 0x1001));  // a Plus/4 program, too large for a PET
    w.AddFile("SMALL", SmallProgram());
    b->SetMachine(listavo::Machine::Pet);
    // No choice cancels the picker. This first load is made for the verdicts it was shown.
    face.pickerAnswer = std::nullopt;
    b->LoadDroppedFile(WriteFile("pet.d64", w.bytes()));
    ASSERT_EQ(face.lastVerdicts.size(), 2u);
    EXPECT_FALSE(face.lastVerdicts[0].openable);
    EXPECT_TRUE(face.lastVerdicts[1].openable);
    face.pickerAnswer = 0;  // a face that offers it anyway is not obeyed
    b->LoadDroppedFile(WriteFile("pet.d64", w.bytes()));
    // The text loaded at the start is still the program: neither the cancelled picker nor the
    // refused entry replaced it.
    EXPECT_EQ(b->ProgramName(), "bank");
}

TEST_F(LoadTest, AnImagesProgramIsChosenThenRememberedWithItsEntry) {
    const std::string disk = Disk();
    auto b = Started();
    face.pickerAnswer = 3;  // BYE
    b->LoadDroppedFile(disk);
    ASSERT_EQ(face.pickerShown, 1);
    ASSERT_TRUE(b->ProgramLoaded());
    EXPECT_EQ(face.rows, std::vector<std::string>{"5 END"});
    // An entry is labelled with the image's bare file name and its own, while the recent list
    // below keeps the full path, which it needs to open the image again.
    EXPECT_EQ(face.label, "games.d64 \u203A BYE");
    EXPECT_EQ(b->Recent().Items().front(), (RecentItem{disk, "BYE"}));
    face.dialogAnswers.push_back("");
    b->CreateHTML();  // cancelled; the proposal is the entry's name
    EXPECT_EQ(face.dialogsRun.back().fileName, "BYE.html");

    // This load puts another file at the front of the recent list, which moves the disk's entry to
    // index 1.
    b->LoadDroppedFile(WriteFile("other.prg", SmallProgram()));
    b->OpenRecent(b->Recent().Items()[1]);
    EXPECT_EQ(face.pickerShown, 1) << "the entry is remembered: no picker";
    EXPECT_EQ(b->ProgramName(), "BYE");

    // An item made by hand stands for an image that has lost the remembered program. The entry is
    // looked up by name, and a miss is reported instead of falling back to the picker.
    b->OpenRecent({disk, "GONE"});
    EXPECT_EQ(face.Texts().back(), "games.d64: no BASIC program named \"GONE\" on this image.");
    EXPECT_TRUE(face.messages.back().error);
}

TEST_F(LoadTest, ACancelledPickerKeepsTheProgramShownAndAPc64FileNeedsNone) {
    auto b = Started();
    // The first copy is the reference. Had judging the entries disturbed the loaded program, the
    // second copy would differ from it.
    b->CopyListingAsText();
    b->LoadDroppedFile(Disk());
    EXPECT_EQ(face.pickerShown, 1);
    EXPECT_EQ(b->ProgramName(), "HelloWorld");
    EXPECT_FALSE(face.rows.empty());
    // Checking the image's entries left the program shown whole.
    b->CopyListingAsText();
    ASSERT_EQ(face.clipboard.size(), 2u);
    EXPECT_EQ(face.clipboard[1], face.clipboard[0]);

    // Such a file holds a single program and carries its name inside, hence no picker, and ONE in
    // the label instead of the file's name alone.
    b->LoadDroppedFile(WriteFile("one.p00", testprg::Pc64File("ONE", SmallProgram())));
    EXPECT_EQ(face.pickerShown, 1);
    EXPECT_EQ(face.label, "one.p00 \u203A ONE");
}

TEST_F(LoadTest, AnOpenRecentFileThatHasGoneIsDropped) {
    const std::string prg = WriteFile("game.prg", SmallProgram());
    auto b = Started();
    b->LoadDroppedFile(prg);
    // The file goes after it was loaded and remembered, so the failure comes from opening the
    // recent item. The item must then leave the window's list and the one the face shows.
    fs::remove(prg);
    b->OpenRecent(b->Recent().Items().front());
    EXPECT_EQ(face.messages.size(), 1u);
    EXPECT_TRUE(b->Recent().Items().empty());
    EXPECT_TRUE(face.recentShown.Items().empty());
}

TEST_F(LoadTest, OnlyOpenableFilesMayBeDropped) {
    // A folder whose name ends like a program's: the name alone would pass, so this shows that
    // folders are sorted out separately.
    fs::create_directory(dir_ / "folder.prg");
    EXPECT_FALSE(Behaviour::IsDroppable(Path("folder.prg")));
    // Every name the core's readers take, the P00 family's other numbers and types too.
    for (const char* name : {"a.pRg", "a.D64", "a.d71", "a.d81", "a.t64", "a.P00", "a.p01", "a.S00", "a.r42", "a.txt", "a.BAS"})
        EXPECT_TRUE(Behaviour::IsDroppable(Path(name))) << name;
    // In turn: nothing before the dot, a foreign type, no dot at all, a foreign type again, one
    // digit where two are needed, and letters in place of digits.
    for (const char* name : {".prg", "notes.doc", "prg", "a.png", "a.p0", "a.pxx"})
        EXPECT_FALSE(Behaviour::IsDroppable(Path(name))) << name;
}

TEST_F(LoadTest, TheOpenDialogFirstShowsEveryKindTheWindowOpens) {
    auto b = Make();
    const std::vector<DialogFilter>& filters = b->openDialog.filters;
    // With fewer than two entries, the first and the last would be the same one and the checks
    // below would say nothing.
    ASSERT_GE(filters.size(), 2u);
    EXPECT_EQ(b->openDialog.chosenFilter, 0);
    EXPECT_EQ(filters.back(), (DialogFilter{"All files", {"*"}}));
    // A name each pattern of the first entry stands for opens, and every kind has its pattern there.
    for (const std::string& pattern : filters.front().patterns) {
        // Dropping the star and putting a digit for each question mark turns a pattern into a
        // name: "*.p0?" becomes "a.p0?" and then "a.p01".
        std::string name = "a" + pattern.substr(1);
        for (char& c : name) c = c == '?' ? '1' : c;
        EXPECT_TRUE(IsOpenableName(name)) << pattern;
    }
    for (const char* pattern : {"*.prg", "*.d64", "*.t64", "*.p0?", "*.s0?", "*.txt", "*.bas"})
        EXPECT_NE(std::find(filters.front().patterns.begin(), filters.front().patterns.end(), pattern),
                  filters.front().patterns.end())
            << pattern;
}

TEST_F(LoadTest, ADropTheWindowCannotOpenIsRefusedWithTheReasonAndKeepsTheProgram) {
    auto b = Started();
    const std::string png = WriteFile("shot.png", testprg::Bytes(8, 0x89));
    const std::string prg = WriteFile("game.prg", SmallProgram());
    const std::vector<std::string> shownBefore = face.rows;
    struct Case {
        std::vector<std::string> paths;
        std::string message;
    } cases[] = {
        {{png}, text::CannotOpenDropped(png)},
        {{prg, prg}, std::string(text::kDropOneFile)},
        {{}, std::string(text::kDropOneFile)},
        {{Path("folder.d64")}, text::CannotOpenDropped(Path("folder.d64"))},
    };
    // The table above needs just the path as text. The folder itself has to exist before the drops
    // begin.
    fs::create_directory(dir_ / "folder.d64");
    for (const Case& c : cases) {
        face.messages.clear();
        b->DropFiles(c.paths);
        EXPECT_EQ(face.Texts(), std::vector<std::string>{c.message});
        ASSERT_FALSE(face.messages.empty());
        EXPECT_TRUE(face.messages[0].error);
        EXPECT_EQ(b->ProgramName(), "HelloWorld");
        EXPECT_EQ(face.rows, shownBefore);
    }
    face.messages.clear();
    // The same path that was refused as a pair is taken on its own, so the refusals left nothing
    // behind that blocks a later drop.
    b->DropFiles({prg});
    EXPECT_TRUE(face.messages.empty());
    EXPECT_EQ(b->LoadedFrom(), prg);
}

class OptionTest : public BehaviourTest {};

TEST_F(OptionTest, EachChangeRedoesWhatItMustAndKeepsThePlace) {
    struct Case {
        // A pointer to the member lets one loop read and switch whichever option the row names.
        bool Options::*member;
        std::vector<std::string> calls;
    };
    // The calls follow from switching an option away from its default. Double size is on by
    // default, so its row expects scale 1, and line spacing is off, so its row expects it on. A
    // changed default changes the row.
    const Case cases[] = {
        {&Options::links, {"draw"}},
        {&Options::lowerCase, {"draw"}},
        {&Options::dblSize, {"scale 1", "draw"}},
        {&Options::format, {"draw"}},
        {&Options::lineBreak, {"draw"}},
        {&Options::indented, {"draw"}},
        {&Options::syntaxHighlighting, {"draw"}},
        {&Options::lineSpacing, {"spacing on"}},
        {&Options::copyWoff, {}},
        {&Options::openBrowser, {}},
        {&Options::singleFile, {}},
    };
    for (const Case& c : cases) {
        const std::string_view key = FindOptionRow(c.member)->settingsKey;
        // A fresh face for each row. The window of the row before is gone by then, as it lives
        // inside the loop's body.
        face = FakeFace();
        auto b = Started({WriteFile("game.prg", SmallProgram())});
        face.calls.clear();
        b->SetOption(c.member, !(Options().*c.member));
        EXPECT_EQ(face.calls, c.calls) << key;
        // If something is redone, the place in the listing is restored once, even where two calls
        // were needed. If nothing is, the listing is not moved.
        EXPECT_EQ(face.shownAt.size(), c.calls.empty() ? 0u : 1u) << key;
        EXPECT_EQ(b->CurrentOptions().*c.member, !(Options().*c.member)) << key;
    }
}

TEST_F(OptionTest, TheListingAndThePreviewFollowTheirOptions) {
    auto b = Started({WriteFile("game.prg", SmallProgram())});
    // Three characters of 6 points make 18, and double size makes 36. Turning that option off
    // below must bring back 18, and turning off the indent 0.
    EXPECT_EQ(face.drawn.hangingIndentPoints, 2 * 3 * 6.0);  // two digits and a blank, at double size
    b->SetOption(&Options::format, false);
    // Without formatting, the blanks that the listing adds around keywords go, while the one after
    // REM is part of the program and stays.
    EXPECT_EQ(face.rows, (std::vector<std::string>{"10 PRINT\"A\":GOTO10", "20 REM HI"}));
    b->SetOption(&Options::dblSize, false);
    EXPECT_EQ(b->Scale(), 1);
    EXPECT_EQ(face.drawn.hangingIndentPoints, 3 * 6.0);
    b->SetOption(&Options::indented, false);
    EXPECT_EQ(face.drawn.hangingIndentPoints, 0.0);
    b->SetOption(&Options::lowerCase, true);
    b->SetOption(&Options::lineBreak, false);
    EXPECT_TRUE(face.drawn.lowerCase);
    EXPECT_FALSE(face.drawn.lineBreak);
}

TEST_F(OptionTest, ChangesDuringOtherWorkAreDoneOnceAfterIt) {
    const std::string prg = WriteFile("game.prg", SmallProgram());
    auto b = Started({prg});
    face.calls.clear();
    // Both changes are made while the export's refusal is on the screen. They are kept until the
    // export has ended and then cost a single redraw, not two.
    face.onMessage = [&] {
        b->SetOption(&Options::lowerCase, true);
        b->SetOption(&Options::format, false);
        EXPECT_TRUE(face.calls.empty()) << "nothing redone inside the box";
    };
    face.dialogAnswers.push_back(prg);
    b->CreateHTML();  // the program itself: refused with a box
    EXPECT_EQ(face.calls, std::vector<std::string>{"draw"});
    EXPECT_TRUE(face.drawn.lowerCase);
    EXPECT_EQ(face.rows.front(), "10 PRINT\"A\":GOTO10");
    // The export was aimed at the program's own file, which still has its full size: the refusal
    // came before a write.
    EXPECT_EQ(Slurp(prg).size(), SmallProgram().size());
}

class ExportTest : public BehaviourTest {};

TEST_F(ExportTest, ThePageGoesWhereTheUserChoseWithTheFontAndTheBrowser) {
    const std::string prg = WriteFile("game.prg", SmallProgram());
    auto b = Started();
    b->LoadDroppedFile(prg);
    // A folder other than the program's, so that the dialog's proposal before the export and its
    // remembered folder afterwards differ.
    fs::create_directory(dir_ / "out");
    face.dialogAnswers.push_back(Path("out/page.html"));
    b->CreateHTML();
    ASSERT_EQ(face.dialogsRun.size(), 1u);
    EXPECT_EQ(face.dialogsRun[0].fileName, "game.html");
    EXPECT_EQ(face.dialogsRun[0].initialDir, (dir_ / "").string());
    EXPECT_TRUE(face.messages.empty()) << testing::PrintToString(face.Texts());
    const std::string page = Slurp(Path("out/page.html"));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html")) << page.substr(0, 80);
    EXPECT_NE(page.find("<title>game</title>"), std::string::npos);
    EXPECT_EQ(Slurp(Path(std::string("out/") + std::string(listavo::kWebFontFileName))).size(),
              listavo::assets::WebFont().size());
    EXPECT_EQ(face.opened, std::vector<std::string>{Path("out/page.html")});
    EXPECT_EQ(b->htmlSaveDialog.initialDir, Path("out/"));

    // With the font inside the page, none is copied; without the browser, none opens.
    b->SetOption(&Options::singleFile, true);
    b->SetOption(&Options::openBrowser, false);
    // A new folder is needed because the first export left the font file in the other one, where
    // its absence could not be checked.
    fs::create_directory(dir_ / "one");
    face.dialogAnswers.push_back(Path("one/page.html"));
    b->CreateHTML();
    EXPECT_TRUE(fs::exists(dir_ / "one/page.html"));
    EXPECT_FALSE(fs::exists(dir_ / "one" / listavo::kWebFontFileName));
    // Still the one page opened by the first export.
    EXPECT_EQ(face.opened.size(), 1u);
}

TEST_F(ExportTest, AProgramIsListedAndNamedAsItsOwnMachines) {
    // $CC is a keyword of BASIC 3.5 only; at $0801 it is a C64's graphic character.
    auto b = Started({WriteFile("game.prg", testprg::Program({{10, testprg::Hex("99 CC")}}, 0x0801))});
    face.dialogAnswers.push_back(Path("game.html"));
    b->CreateHTML();
    const std::string page = Slurp(Path("game.html"));
    // The title names the machine here, whereas the page of the small program elsewhere is titled
    // with the bare name.
    EXPECT_NE(page.find("<title>game (C64, BASIC 2.0)</title>"), std::string::npos) << page.substr(0, 400);
    EXPECT_EQ(face.drawn.glyphs, listavo::Glyphs::C64);  // the preview draws the C64's characters, as the page does
    b->CopyListingAsText();
    ASSERT_EQ(face.clipboard.size(), 1u);
    EXPECT_EQ(face.clipboard[0], "10 printL\n");  // a shifted L, not a keyword
}

TEST_F(LoadTest, TheMachineChoiceListsTheProgramAgainAndIsKept) {
    // $CC: a graphic character on a C64, a keyword of BASIC 3.5 on a Plus/4.
    const std::string prg = WriteFile("game.prg", testprg::Program({{10, testprg::Hex("99 CC")}}, 0x0801));
    {
        // The inner block ends the first window's life before the next one starts, so the choice
        // can reach the second one through the settings file alone.
        auto b = Started({prg});
        EXPECT_EQ(face.machineShown, "Found: C64, BASIC 2.0 (by its load address)");
        const std::vector<std::string> c64 = face.rows;
        face.top = {0, 0};
        b->SetMachine(listavo::Machine::Plus4);
        EXPECT_EQ(b->ListedMachine(), listavo::Machine::Plus4);
        EXPECT_EQ(face.machineShown, "Listed as Plus/4, BASIC 3.5");
        EXPECT_NE(face.rows, c64);
        b->SetMachine(listavo::Machine::Auto);
        EXPECT_EQ(face.rows, c64);
        b->SetMachine(listavo::Machine::C128);
        EXPECT_TRUE(b->SaveIni());
    }
    // With the line ends on both sides, the match is a complete line of the file and not part of a
    // longer one.
    EXPECT_NE(Slurp(IniPath()).find("\r\nMachine=c128\r\n"), std::string::npos);
    auto next = Started({prg});
    EXPECT_EQ(next->CurrentOptions().machine, listavo::Machine::C128);
    EXPECT_EQ(face.optionsShown.machine, listavo::Machine::C128);
    EXPECT_EQ(face.machineShown, "Listed as C128, BASIC 7.0");
}

TEST_F(LoadTest, TheMachineFoundSaysWhy) {
    // At the Plus/4's load address, but poking the VIC-20's VIC chip.
    auto b = Started({WriteFile("vic.prg", testprg::Program({{10, testprg::Hex("97 33 36 38 37 39 2C 38")}}, 0x1001))});
    EXPECT_EQ(b->ListedMachine(), listavo::Machine::Vic20);
    EXPECT_EQ(face.machineShown, "Found: VIC-20, BASIC 2.0 (pokes the VIC chip)");
    b->SetMachine(listavo::Machine::Plus4);
    EXPECT_EQ(face.machineShown, "Listed as Plus/4, BASIC 3.5");
}

TEST_F(LoadTest, AMachineTooSmallForTheProgramRefusesItAndTheNextTakesItBack) {
    auto b = Started({WriteFile("big.prg", testprg::LargestDenseProgram())});
    ASSERT_TRUE(b->ProgramLoaded());
    // Unlike a file that fails to load, this refusal empties the listing. The program is still
    // held, though: going back to Auto lists it again without opening the file.
    b->SetMachine(listavo::Machine::Vic20);
    EXPECT_FALSE(b->ProgramLoaded());
    EXPECT_TRUE(face.rows.empty());
    EXPECT_EQ(face.machineShown, "");
    EXPECT_NE(face.Texts().back().find("VIC-20"), std::string::npos) << face.Texts().back();
    b->SetMachine(listavo::Machine::Auto);
    EXPECT_TRUE(b->ProgramLoaded());
    EXPECT_FALSE(face.rows.empty());
    EXPECT_EQ(face.machineShown, "Found: Plus/4, BASIC 3.5 (by its load address)");
    // An unknown value in the file is the default.
    WriteText("listavo.ini", "[Settings]\nMachine=amiga\n");
    EXPECT_EQ(Make()->CurrentOptions().machine, listavo::Machine::Auto);
}

TEST_F(ExportTest, OfferingTheProgramWritesItAndItsTextBesideThePageButNeverOverTheProgram) {
    const testprg::Bytes bytes = SmallProgram();
    const std::string prg = WriteFile("game.prg", bytes);
    auto b = Started({prg});
    b->SetOption(&Options::withProgram, true);
    fs::create_directory(dir_ / "site");
    // The answers are used in order: the first page goes to another folder, the second beside the
    // program.
    face.dialogAnswers = {Path("site/page.html"), Path("game.html")};
    b->CreateHTML();
    const std::string page = Slurp(Path("site/page.html"));
    // The files offered are named after the page, not the program: page.html gives page.prg and
    // page.txt.
    EXPECT_NE(page.find("href=\"page.prg\""), std::string::npos);
    EXPECT_NE(page.find("href=\"page.txt\""), std::string::npos);
    EXPECT_EQ(Slurp(Path("site/page.prg")), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Slurp(Path("site/page.txt")), "10 print\"a\":goto10\n20 rem hi\n");
    // Beside the program itself: its file is what the page offers already.
    fs::last_write_time(prg, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(prg);
    // This page is game.html, so the program to offer would be game.prg, the very file that was
    // loaded. It must stay untouched while the text is still written.
    b->CreateHTML();
    EXPECT_EQ(fs::last_write_time(prg), before);
    EXPECT_TRUE(fs::exists(Path("game.txt")));
    EXPECT_TRUE(face.messages.empty()) << testing::PrintToString(face.Texts());
}

TEST_F(ExportTest, AnEntrysNameIsMadeSafeForThePageAndTheText) {
    testprg::DiskWriter w(testprg::DiskWriter::Kind::D64, "MY DISK");
    w.AddFile("PLUS/4 DEMO", SmallProgram());
    auto b = Started();
    face.pickerAnswer = 0;
    b->LoadDroppedFile(WriteFile("demo.d64", w.bytes()));
    ASSERT_EQ(b->ProgramName(), "PLUS/4 DEMO");
    face.dialogAnswers = {"", ""};
    b->CreateHTML();
    b->SaveListingAsText();
    ASSERT_EQ(face.dialogsRun.size(), 2u);
    // The slash, which would divide a path, and the blank both become underscores. `ProgramName`
    // keeps the original.
    EXPECT_EQ(face.dialogsRun[0].fileName, "PLUS_4_DEMO.html");
    EXPECT_EQ(face.dialogsRun[1].fileName, "PLUS_4_DEMO.txt");
}

TEST_F(ExportTest, TheStatusLineSaysWhatWasWrittenUntilTheNextCommand) {
    const std::string prg = WriteFile("game.prg", SmallProgram());
    auto b = Started();
    b->LoadDroppedFile(prg);
    face.dialogAnswers.push_back(Path("game.html"));
    b->CreateHTML();
    const std::string size = listavo::window::text::SizeText(fs::file_size(Path("game.html")));
    EXPECT_EQ(face.status, "Wrote " + Path("game.html") + " (" + size + ") and the font file");
    // The font is there now: a second page writes none.
    face.dialogAnswers.push_back(Path("game.html"));
    b->CreateHTML();
    EXPECT_EQ(face.status, "Wrote " + Path("game.html") + " (" + size + ")");

    // Called by hand, as a face would when the browser fails after the page was written. The
    // message keeps the path and adds the reason, but drops the size.
    b->BrowserFailed(Path("game.html"), "Running as root without --no-sandbox is not supported.");
    EXPECT_EQ(face.status, "Wrote " + Path("game.html") +
                               ", but the browser did not open it: Running as root without --no-sandbox is not supported.");

    face.dialogAnswers.push_back(Path("game.txt"));
    b->SaveListingAsText();
    // The listing is far below 1024 bytes, so its size is given in bytes and can be put together
    // here without `SizeText`.
    EXPECT_EQ(face.status, "Wrote " + Path("game.txt") + " (" + std::to_string(Slurp(Path("game.txt")).size()) + " bytes)");
    b->CopyListingAsText();
    EXPECT_EQ(face.status, "Copied the listing to the clipboard as text");

    // The next command clears it, whatever its outcome.
    face.dialogAnswers.push_back("");
    b->CreateHTML();
    EXPECT_EQ(face.status, "");
    // Copying again fills the status line, so that the next check can tell a cleared line from one
    // that was empty before.
    b->CopyListingAsText();
    face.dialogAnswers.push_back(Path("no/such/folder/page.html"));
    b->CreateHTML();
    EXPECT_EQ(face.status, "");
    b->CopyListingAsText();
    b->LoadDroppedFile(prg);
    EXPECT_EQ(face.status, "");
}

// From 1024 bytes up to 10 MB the size is given in KB: 831488 / 1024 is 812. One byte less than 10
// MB is 10239.999 KB and rounds up to 10240 KB, so the unit is chosen by the exact size, before
// rounding.
TEST(StatusTextTest, SizesAreGivenInTheUnitThatReadsBest) {
    const std::pair<unsigned long long, std::string> cases[] = {
        {0, "0 bytes"},     {1, "1 byte"},      {1023, "1023 bytes"}, {1024, "1 KB"},
        {831'488, "812 KB"}, {10 * 1024 * 1024 - 1, "10240 KB"},      {10 * 1024 * 1024, "10 MB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(listavo::window::text::SizeText(bytes), text) << bytes;
}

TEST_F(ExportTest, RefusalsAndFailuresSayWhyAndWriteNothing) {
    // Made but not yet activated, so not even the sample is loaded. The refusal comes before a
    // dialog is shown.
    auto b = Make();
    b->CreateHTML();
    EXPECT_EQ(face.Texts(), std::vector<std::string>{"Open a Commodore BASIC program!"});
    EXPECT_TRUE(face.dialogsRun.empty());

    b->Activate();
    face.messages.clear();
    face.dialogAnswers.push_back(Path("no/such/folder/page.html"));
    b->CreateHTML();
    EXPECT_EQ(face.Texts(), std::vector<std::string>{"Couldn't create file " + Path("no/such/folder/page.html")});
    EXPECT_TRUE(face.messages[0].error);
    EXPECT_TRUE(face.opened.empty());
    // The sample gave the dialog no folder of its own, so it stays empty unless the failed path
    // was wrongly remembered.
    EXPECT_TRUE(b->htmlSaveDialog.initialDir.empty()) << "the folder stays where the last page went";
}

TEST_F(ExportTest, TheSnippetCarriesItsFontWhateverThePagesOptionSays) {
    auto b = Started();
    // The option is switched both ways because a snippet is pasted without a folder beside it: the
    // font has to be inside as data, with no mention of the font file, in either state.
    for (const bool singleFile : {false, true}) {
        b->SetOption(&Options::singleFile, singleFile);
        face.clipboard.clear();
        b->CopySnippet();
        ASSERT_EQ(face.clipboard.size(), 1u);
        EXPECT_NE(face.clipboard[0].find("data:font/woff;base64,"), std::string::npos) << singleFile;
        EXPECT_EQ(face.clipboard[0].find(std::string(listavo::kWebFontFileName)), std::string::npos) << singleFile;
    }
}

TEST_F(ExportTest, APictureNamedWithoutExtensionTakesTheChosenTypes) {
    auto b = Started();
    struct Case {
        const char* typed;
        // The index into the dialog's types: 0 is PNG, 1 is SVG and 2 is all files.
        int chosenFilter;
        const char* written;
        bool svg;
    } cases[] = {
        {"shot", 1, "shot.svg", true},    // SVG chosen
        {"plain", 0, "plain.png", false},  // PNG chosen
        {"other", 2, "other.png", false},  // all files: the first type's
        {"named.svg", 0, "named.svg", true},  // an extension typed wins
        {"v1.2", 1, "v1.2", false},  // an extension of any other kind stays, as does the PNG for it
    };
    for (const Case& c : cases) {
        face.dialogAnswers.push_back(Path(c.typed));
        // Two queues are read in step, one for the name and one for the type. A row that filled
        // just one of them would shift the answers of the rows after it.
        face.filterAnswers.push_back(c.chosenFilter);
        b->SavePicture();
        const std::string bytes = Slurp(Path(c.written));
        ASSERT_FALSE(bytes.empty()) << c.typed;
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // first bytes: they prove the format of the content, not just the name.
        EXPECT_EQ(bytes.rfind(c.svg ? "<?xml" : "\x89PNG", 0), 0u) << c.typed;
        if (std::string(c.typed) != c.written) {
            // The name as typed must not be left behind as a second file.
            EXPECT_FALSE(fs::exists(Path(c.typed))) << c.typed;
        }
        // The next dialog starts on the type chosen last.
        EXPECT_EQ(b->pictureSaveDialog.chosenFilter, c.chosenFilter);
    }
    // The message is evaluated only when the check fails, and then there is a first text to show.
    EXPECT_TRUE(face.messages.empty()) << face.Texts().front();
}

TEST_F(ExportTest, TheListingAsTextGoesToTheClipboardOrAFile) {
    auto b = Make();
    b->CopyListingAsText();
    EXPECT_EQ(face.Texts(), std::vector<std::string>{"Open a Commodore BASIC program!"});
    face.messages.clear();

    testprg::Bytes withCode = SmallProgram();
    // Three bytes of machine code after the end of the BASIC lines. A text cannot carry them, so
    // the copy succeeds with a notice, not an error, that counts them.
    withCode.insert(withCode.end(), {0xA9, 0x00, 0x60});
    b->LoadDroppedFile(WriteFile("game.prg", withCode));
    ASSERT_TRUE(b->ProgramLoaded());
    b->CopyListingAsText();
    ASSERT_EQ(face.clipboard.size(), 1u);
    EXPECT_EQ(face.clipboard[0], "10 print\"a\":goto10\n20 rem hi\n");
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_FALSE(face.messages[0].error);
    EXPECT_NE(face.messages[0].text.find("the 3 bytes after them"), std::string::npos);

    face.dialogAnswers.push_back(Path("game.txt"));
    b->SaveListingAsText();
    EXPECT_EQ(face.dialogsRun.back().fileName, "game.txt");
    // The file and the clipboard get the same text, both without the blanks that the window's rows
    // have.
    EXPECT_EQ(Slurp(Path("game.txt")), face.clipboard[0]);
}

}  // namespace
}  // namespace windowtest
