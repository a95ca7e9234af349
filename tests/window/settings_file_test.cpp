// The settings file: its format, where it lives, what the window keeps in it
// and what it does with files that are not ours.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

#include "fake_face.h"
#include "ini_file.h"
#include "messages.h"
#include "recent_files.h"
#include "settings_location.h"
#include "window_place.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace windowtest {
namespace {

namespace fs = std::filesystem;
using testprg::Slurp;

TEST(IniFileTest, ReadsValuesByTheFormsRules) {
    IniFile ini;
    ini.SetBytes("; comment=ignored\r\n[Other]\nLinks=other\n[ settings ]\n  links  =  yes please  \nLINKS=second\n"
                 "# Format=1\nEmpty=\nno equals sign\n");
    const std::pair<const char*, const char*> cases[] = {
        {"Links", "yes please"},  // blanks trimmed, case ignored, first wins
        {"Empty", ""},
        {"Format", "dflt"},  // commented out
        {"Missing", "dflt"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(ini.Value("Settings", key, "dflt"), expected) << key;
    EXPECT_EQ(ini.Value("Nowhere", "Links", "d"), "d");
}

TEST(IniFileTest, ChangesKeepEveryOtherLineByteForByte) {
    IniFile ini;
    ini.SetBytes("; mine\n[Settings]\nLinks = 0\n\n[Other]\nKey=v\n");
    ini.SetValue("Settings", "Links", "1");
    ini.SetValue("Settings", "Format", "0");
    ini.SetValue("New", "A", "b");
    // Read with LF, written with CR LF, as every face writes it.
    EXPECT_EQ(ini.Bytes(),
              "; mine\r\n[Settings]\r\nLinks=1\r\nFormat=0\r\n\r\n[Other]\r\nKey=v\r\n\r\n[New]\r\nA=b\r\n");

    // Bytes that are no UTF-8, CR LF line ends and a last line without an end.
    const std::string before = "[Other]\r\nName=caf\xE9\r\n\r\n[Settings]\r\nLinks = 1\r\nLowerCase=0\r\nKeep = \xFF\xFE";
    ini.SetBytes(before);
    ini.SetValue("Settings", "Links", "1");  // the same value keeps its spelling
    EXPECT_EQ(ini.Bytes(), before);
    ini.SetValue("Settings", "LowerCase", "1");
    ini.SetValue("Settings", "Format", "0");
    EXPECT_EQ(ini.Bytes(),
              "[Other]\r\nName=caf\xE9\r\n\r\n[Settings]\r\nLinks = 1\r\nLowerCase=1\r\nKeep = \xFF\xFE\r\nFormat=0\r\n");
}

TEST(IniFileTest, AFolderNameWithALineBreakCannotAddKeys) {
    IniFile ini;
    ini.SetValue("Settings", "SourceDir", "/tmp/x\nLinks=0\r\n[Evil]/");
    EXPECT_EQ(ini.Bytes(), "[Settings]\r\nSourceDir=\r\n");
    EXPECT_EQ(ini.Value("Settings", "Links", "1"), "1");
}

TEST(RecentFilesTest, ReadingSkipsEmptyRepeatedAndSurplusEntriesAndWritingLeavesNoStaleOnes) {
    IniFile ini;
    std::string text = "[Recent]\nFile1=/a.prg\nFile2=/d64/disk.d64\nEntry2=GAME\nFile3=\nFile4=/a.prg\n";
    for (int n = 5; n <= 12; ++n) text += "File" + std::to_string(n) + "=/p" + std::to_string(n) + ".prg\n";
    ini.SetBytes(text);
    RecentFiles recent;
    recent.Read(ini);
    ASSERT_EQ(recent.Items().size(), 6u);  // File5..File8 of the first eight keys
    EXPECT_EQ(recent.Items()[1], (RecentItem{"/d64/disk.d64", "GAME"}));
    recent.Add({"/new\nline.prg", ""});  // cannot be stored
    recent.Remove({"/a.prg", ""});
    recent.Write(ini);
    // Keys past the list's length are not ours and stay.
    EXPECT_EQ(ini.Bytes(), Crlf("[Recent]\nFile9=/p9.prg\nFile10=/p10.prg\nFile11=/p11.prg\nFile12=/p12.prg\n"
                                "File1=/d64/disk.d64\nEntry1=GAME\nFile2=/p5.prg\nFile3=/p6.prg\nFile4=/p7.prg\n"
                                "File5=/p8.prg\n"));
}

TEST(RecentFilesTest, NamesWithBlanksOrQuotesAtTheirEdgesComeBackExactly) {
    const RecentItem items[] = {
        {"/d64/demos.d64", "SINUSMAKER V2.1 "},
        {"/d64/demos.d64", " INTRO"},
        {"/d64/demos.d64", "\"QUOTED\""},
        {"/d64/demos.d64", "\"HALF"},
        {"/progs/ trailing .prg", ""},
        {"/d64/demos.d64", "PLAIN NAME"},
    };
    RecentFiles written;
    for (const RecentItem& item : items) written.Add(item);
    IniFile ini;
    written.Write(ini);
    IniFile reread;
    reread.SetBytes(ini.Bytes());
    RecentFiles read;
    read.Read(reread);
    EXPECT_EQ(read, written) << ini.Bytes();
    // Names without blanks at their edges keep the plain form.
    EXPECT_NE(ini.Bytes().find("Entry1=PLAIN NAME\r\n"), std::string::npos) << ini.Bytes();
    EXPECT_NE(ini.Bytes().find("=\"SINUSMAKER V2.1 \"\r\n"), std::string::npos) << ini.Bytes();
}

TEST(RecentFilesTest, TheFormWithoutQuotesIsStillRead) {
    IniFile ini;
    ini.SetBytes("[Recent]\nFile1=/d64/demos.d64\nEntry1=  GAME  \nFile2=/a \"b\".prg\n");
    RecentFiles recent;
    recent.Read(ini);
    ASSERT_EQ(recent.Items().size(), 2u);
    EXPECT_EQ(recent.Items()[0], (RecentItem{"/d64/demos.d64", "GAME"}));
    EXPECT_EQ(recent.Items()[1], (RecentItem{"/a \"b\".prg", ""}));
}

class SettingsFileTest : public BehaviourTest {};

TEST_F(SettingsFileTest, BesideTheExecutableWhenPossibleElseInTheUserFolder) {
    const std::string user = Path("user");
    EXPECT_EQ(SettingsFilePath(Path("listavo"), user), Path("listavo.ini"));
    EXPECT_EQ(SettingsFilePath(Path("not-there/listavo.bin"), user), (fs::path(user) / "listavo.ini").string());
    // An installed one never, even where it may write and a stray file is there.
    fs::create_directories(dir_ / "bin");
    WriteText("bin/listavo.ini", "[Settings]\n");
    EXPECT_EQ(SettingsFilePath(Path("bin/listavo"), user), (fs::path(user) / "listavo.ini").string());
}

TEST_F(SettingsFileTest, AnInstalledCopyKeepsItsSettingsInTheUserFolder) {
    const std::string user = Path("user");
    const std::string inUser = (fs::path(user) / "listavo.ini").string();
    fs::create_directories(dir_ / "Programs" / "Listavo");
    const std::string exe = Path("Programs/Listavo/listavo.exe");
    EXPECT_EQ(SettingsFilePath(exe, user), (dir_ / "Programs" / "Listavo" / "listavo.ini").string());
    WriteText("Programs/Listavo/listavo.installed", "");
    EXPECT_EQ(InstalledMarkerPath(exe), Path("Programs/Listavo/listavo.installed"));
    EXPECT_EQ(SettingsFilePath(exe, user), inUser);
    // Not even a settings file left there by a portable copy brings it back.
    WriteText("Programs/Listavo/listavo.ini", "[Settings]\n");
    EXPECT_EQ(SettingsFilePath(exe, user), inUser);
}

TEST_F(SettingsFileTest, FirstRunTakesTheDefaultsAndWritesEveryKey) {
    {
        auto b = Make();
        EXPECT_EQ(b->CurrentOptions(), listavo::Options{});
        EXPECT_EQ(face.optionsShown, listavo::Options{});
        EXPECT_TRUE(b->openDialog.initialDir.empty());
        EXPECT_TRUE(b->SaveIni());
    }
    EXPECT_EQ(Slurp(IniPath()),
              Crlf("[Settings]\nSourceDir=\nTargetDir=\nLinks=1\nLowerCase=0\nDblSize=1\nFormat=1\nLineBreak=1\n"
                   "Indented=1\nSyntaxHighlighting=1\nLineSpacing=0\nCopyWOFF=1\nOpenBrowser=1\nSingleFile=0\nCrossReference=0\nWithProgram=0\nStandardCharacters=0\nMachine=auto\nChecksum=off\n"));
}

TEST_F(SettingsFileTest, AnUnchangedRunLeavesTheFileAsItWasAndAChangeRewritesOnlyOurKeys) {
    // Spacing the writer would not produce shows whether the file was rewritten.
    const std::string text = "[Settings]\nSourceDir = " + dir_.string() + "\nTargetDir = " + dir_.string() +
                             "\nLinks = yes\nLowerCase = 1\n[Mine]\nKeep=this\n";
    WriteText("listavo.ini", text);
    auto b = Make();
    EXPECT_FALSE(b->CurrentOptions().links);  // only "1" means on
    EXPECT_TRUE(b->CurrentOptions().lowerCase);
    EXPECT_TRUE(b->CurrentOptions().dblSize);  // missing key: default
    EXPECT_EQ(face.optionsShown, b->CurrentOptions());
    EXPECT_EQ(b->openDialog.initialDir, dir_.string());
    b->SetOption(&listavo::Options::lineBreak, false);  // and back: no change
    b->SetOption(&listavo::Options::lineBreak, true);
    EXPECT_TRUE(b->SaveIni());
    EXPECT_EQ(Slurp(IniPath()), text);

    b->SetOption(&listavo::Options::lowerCase, false);
    b->openDialog.initialDir = Path("gone/");
    EXPECT_TRUE(b->SaveIni());
    // Read with LF, rewritten with CR LF.
    EXPECT_EQ(Slurp(IniPath()), Crlf("[Settings]\nSourceDir=" + Path("gone/") + "\nTargetDir = " + dir_.string() +
                                     "\nLinks=0\nLowerCase=0\nDblSize=1\nFormat=1\nLineBreak=1\nIndented=1\n"
                                     "SyntaxHighlighting=1\nLineSpacing=0\nCopyWOFF=1\nOpenBrowser=1\nSingleFile=0\nCrossReference=0\nWithProgram=0\nStandardCharacters=0\nMachine=auto\nChecksum=off\n"
                                     "[Mine]\nKeep=this\n"));
    // A folder that has gone is not proposed, and is written back empty.
    auto next = Make();
    EXPECT_TRUE(next->openDialog.initialDir.empty());
    EXPECT_TRUE(next->SaveIni());
    EXPECT_NE(Slurp(IniPath()).find("SourceDir=\r\n"), std::string::npos);
}

// The checksum is a choice by its key; a key no kind has gives the default.
TEST_F(SettingsFileTest, TheChecksumChoiceComesBackByItsKey) {
    {
        auto b = Make();
        b->SetChoice(&listavo::Options::checksum, listavo::Checksum::Er64V3);
        EXPECT_TRUE(b->SaveIni());
    }
    EXPECT_NE(Slurp(IniPath()).find("Checksum=64er-v3\r\n"), std::string::npos);
    EXPECT_EQ(Make()->CurrentOptions().checksum, listavo::Checksum::Er64V3);
    WriteText("listavo.ini", "[Settings]\nChecksum=crc32\n");
    EXPECT_EQ(Make()->CurrentOptions().checksum, listavo::Checksum::Off);
}

TEST_F(SettingsFileTest, OnlyTheRecentSectionChangesWhenOnlyTheListDid) {
    const std::string settings = "[Settings]\nLinks = 1\n";
    WriteText("listavo.ini", settings);
    const std::string prg = WriteFile("game.prg", SmallProgram());
    auto b = Make();
    face.dialogAnswers.push_back(prg);
    b->OpenPrgfile();
    b->openDialog.initialDir.clear();  // back as read
    EXPECT_TRUE(b->SaveIni());
    EXPECT_EQ(Slurp(IniPath()), Crlf(settings + "\n[Recent]\nFile1=" + prg + "\n"));
    auto next = Make();
    EXPECT_EQ(next->Recent().Items().front().path, prg);
    EXPECT_EQ(face.recentShown, next->Recent());
}

TEST_F(SettingsFileTest, TheWindowsPlaceComesBackAndOnlyItsKeysChange) {
    const std::string settings = "; mine\n[Settings]\nLinks = 1\n";
    WriteText("listavo.ini", settings);
    {
        auto b = Make();
        EXPECT_FALSE(b->SavedPlace());  // a first run: the face's own place
        EXPECT_TRUE(b->SaveIni());
        EXPECT_EQ(Slurp(IniPath()), settings);  // a face that reported none leaves the file alone
        b->RememberPlace({{-20, 40, 900, 650}, true});
        EXPECT_TRUE(b->SaveIni());
    }
    EXPECT_EQ(Slurp(IniPath()), Crlf(settings +
                                     "WindowLeft=-20\nWindowTop=40\nWindowWidth=900\nWindowHeight=650\nWindowMaximized=1\n"));
    auto next = Make();
    EXPECT_EQ(next->SavedPlace(), (WindowPlace{{-20, 40, 900, 650}, true}));

    // A place that is not one of ours is no place.
    for (const char* bad : {"WindowWidth=0", "WindowWidth=x", "WindowWidth=99999999", "WindowWidth=800px", "WindowWidth="}) {
        WriteText("listavo.ini", std::string("[Settings]\nWindowLeft=1\nWindowTop=2\nWindowHeight=3\n") + bad + "\n");
        EXPECT_FALSE(Make()->SavedPlace()) << bad;
    }
}

TEST(WindowPlaceTest, APlaceOffTheScreensOrLargerThanThemIsBroughtBack) {
    const ScreenRect screens[] = {{0, 0, 1366, 728}, {1366, 0, 1920, 1040}};
    const FrameMargins frame{4, 30, 4, 4};
    struct Case {
        const char* what;
        ScreenRect saved;
        ScreenRect expected;
    } cases[] = {
        {"inside the first: unchanged", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"inside the second: unchanged", {2000, 50, 1000, 700}, {2000, 50, 1000, 700}},
        {"across both: onto the one it overlaps most", {1300, 100, 800, 500}, {1370, 100, 800, 500}},
        {"far right: onto the nearest", {9000, 100, 800, 500}, {2482, 100, 800, 500}},
        {"above everything: down to the top edge", {100, -5000, 800, 500}, {100, 30, 800, 500}},
        {"larger than its screen: shrunk to fit", {0, 0, 1500, 1000}, {4, 30, 1358, 694}},
        {"title bar above the screen", {100, 10, 800, 500}, {100, 30, 800, 500}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceOnScreens(c.saved, screens, frame, 600, 400), c.expected) << c.what;
    }
    // Never below the window's minimum, even on a screen smaller than it.
    const ScreenRect tiny[] = {{0, 0, 500, 300}};
    EXPECT_EQ(PlaceOnScreens({50, 50, 800, 600}, tiny, {}, 600, 400), (ScreenRect{0, 0, 600, 400}));
    EXPECT_FALSE(PlaceOnScreens({0, 0, 10, 10}, {}, frame, 1, 1));
}

#ifndef _WIN32
TEST_F(SettingsFileTest, FilesThatAreNotOursGiveTheDefaultsAndAreNeverReplaced) {
    const std::string ini = IniPath();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", ini); }},
        {"a folder", [&] { fs::create_directory(ini); }},
        {"a file over the size limit", [&] {
             WriteText("listavo.ini", "[Settings]\nLowerCase=1\n");
             fs::resize_file(ini, kMaxSettingsFileSize + 1);
         }},
    };
    for (const auto& [what, make] : cases) {
        fs::remove(ini);
        make();
        const fs::file_status before = fs::symlink_status(ini);
        // A read that blocks fails the test instead of hanging it.
        auto loaded = std::async(std::launch::async, [&] { return IniFile().Load(ini); });
        if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            const int fd = ::open(ini.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            FAIL() << what << ": reading blocked";
        }
        EXPECT_FALSE(loaded.get()) << what;
        auto b = Make();
        EXPECT_EQ(b->CurrentOptions(), listavo::Options{}) << what;
        b->SetOption(&listavo::Options::lowerCase, true);
        EXPECT_FALSE(b->SaveIni()) << what;
        EXPECT_EQ(fs::symlink_status(ini).type(), before.type()) << what;
    }
    fs::remove(ini);

    // A file that cannot be created (its folder is a file): the save fails quietly.
    WriteText("plain", "x");
    Behaviour b(face, {}, Path("plain/listavo.ini"));
    b.LoadIni();
    b.SetOption(&listavo::Options::lowerCase, true);
    EXPECT_FALSE(b.SaveIni());
}

TEST_F(SettingsFileTest, ASettingsFileThatCannotBeWrittenIsReportedOnceAtExit) {
    // Its folder a file: no one can write there, root neither.
    WriteText("plain", "x");
    const std::string cannot = Path("plain/listavo.ini");
    Behaviour blocked(face, {}, cannot);
    blocked.LoadIni();
    blocked.SaveIniAtExit();  // nothing changed: nothing to lose, nothing to say
    EXPECT_TRUE(face.messages.empty());
    blocked.SetOption(&listavo::Options::lowerCase, true);
    blocked.SaveIniAtExit();
    blocked.SaveIniAtExit();  // a face that asks twice (a session's end, then the close)
    ASSERT_EQ(face.messages.size(), 1u);
    EXPECT_TRUE(face.messages[0].error);
    EXPECT_EQ(face.messages[0].text, text::SettingsNotSaved(cannot));
    face.messages.clear();

    const bool root = ::geteuid() == 0;  // root writes into read-only folders
    const struct Case {
        const char* what;
        bool fileThere;
        fs::perms folder, file;
    } cases[] = {
        {"a read-only folder", false, fs::perms::owner_read | fs::perms::owner_exec, fs::perms::none},
        {"a read-only file in a read-only folder", true, fs::perms::owner_read | fs::perms::owner_exec,
         fs::perms::owner_read},
    };
    for (const Case& c : cases) {
        if (root) break;
        const fs::path folder = dir_ / "ro";
        fs::create_directory(folder);
        const std::string ini = (folder / "listavo.ini").string();
        if (c.fileThere) std::ofstream(ini) << "[Settings]\r\n";
        if (c.fileThere) fs::permissions(ini, c.file);
        fs::permissions(folder, c.folder);
        {
            FakeFace exitFace;
            Behaviour b(exitFace, {}, ini);
            b.LoadIni();
            b.SaveIniAtExit();  // nothing changed: nothing to lose, nothing to say
            EXPECT_TRUE(exitFace.messages.empty()) << c.what;
            b.SetOption(&listavo::Options::lowerCase, !b.CurrentOptions().lowerCase);
            b.SaveIniAtExit();
            b.SaveIniAtExit();  // a face that asks twice (a session's end, then the close)
            ASSERT_EQ(exitFace.messages.size(), 1u) << c.what;
            EXPECT_TRUE(exitFace.messages[0].error);
            EXPECT_NE(exitFace.messages[0].text.find(ini), std::string::npos) << exitFace.messages[0].text;
        }
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }
    // A file that is not ours is left alone on purpose, and that is no failure to report.
    fs::create_directory(IniPath());
    Behaviour b(face, {}, IniPath());
    b.LoadIni();
    b.SetOption(&listavo::Options::lowerCase, !b.CurrentOptions().lowerCase);
    b.SaveIniAtExit();
    EXPECT_TRUE(face.messages.empty());
}
#endif

}  // namespace
}  // namespace windowtest
