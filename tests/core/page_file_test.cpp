/*
 * Exercises WritePageFile and CopyFontFile on real files in the fixture's dir_, reading results
 * back as raw bytes. The page tests cover line endings, replacement of older content and the error
 * text. The font tests go from a fresh copy and its timestamp, through files already in the font's
 * place, to folders and links that must make the copy fail and still be there afterwards.
 */
#include "page/page_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/paths.h"
#include "temp_dir.h"

namespace {

using namespace listavo;
namespace fs = std::filesystem;

using testprg::Slurp;

class PageFileTest : public testprg::TempDirTest {
protected:
    // CopyFontFile gets its folder as a string ending in a slash, so a test can also append
    // "missing/" to name a subfolder.
    std::string DirPart() const { return Utf8FromPath(dir_) + "/"; }
};

TEST_F(PageFileTest, PageEndsEveryLineWithCrLfAndHasNoBom) {
    const std::string path = Utf8FromPath(dir_ / "p.html");
    std::ofstream(dir_ / "p.html") << "old content that is longer than the new page";
    // The bytes EE B8 81 are UTF-8 for U+EE01, a private-use character, and must pass through
    // unchanged. The old file is longer than the new page, so any leftover tail would break the
    // comparison.
    ASSERT_TRUE(WritePageFile(path, {"<html>", "\xEE\xB8\x81", "</html>"}).ok());
    EXPECT_EQ(Slurp(dir_ / "p.html"), "<html>\r\n\xEE\xB8\x81\r\n</html>\r\n");
}

TEST_F(PageFileTest, UnwritablePlaceNamesThePage) {
    const std::string path = Utf8FromPath(dir_ / "no-such-dir" / "p.html");
    const Status s = WritePageFile(path, {"x"});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message().text, "Couldn't create file " + path + ": No such file or directory");
}

TEST_F(PageFileTest, FontIsCopiedOnceAndDated) {
    const std::vector<std::uint8_t> woff = {'w', 'O', 'F', 'F', 0, 1, 2};
    ASSERT_TRUE(CopyFontFile(DirPart(), woff).ok());
    const fs::path font = dir_ / std::string(kWebFontFileName);
    // The explicit length 7 is needed because the data holds a zero byte; without it the string
    // would end after "wOFF".
    EXPECT_EQ(Slurp(font), std::string("wOFF\0\1\2", 7));

    // The stamp is checked as local wall-clock time, 2014-08-31 00:58:56, so the file clock's
    // value goes through system time to local time first.
    const auto sys = std::chrono::file_clock::to_sys(fs::last_write_time(font));
    const std::time_t t = std::chrono::system_clock::to_time_t(sys);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    EXPECT_EQ(local.tm_year + 1900, 2014);
    EXPECT_EQ(local.tm_mon + 1, 8);
    EXPECT_EQ(local.tm_mday, 31);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 58);
    EXPECT_EQ(local.tm_sec, 56);

}

TEST_F(PageFileTest, AnEmptyOrForeignFontIsMendedAnyOtherFontStays) {
    const std::vector<std::uint8_t> woff = {'w', 'O', 'F', 'F', 0, 1, 2};
    const fs::path font = dir_ / std::string(kWebFontFileName);
    struct Case {
        std::string there, after;
    };
    const Case cases[] = {
        {"", std::string("wOFF\0\1\2", 7)},                       // cut short by a crash
        {"<html>not a font</html>", std::string("wOFF\0\1\2", 7)},  // not a WOFF at all
        {"wOFF the user's own", "wOFF the user's own"},            // a font: the copy rule keeps it
    };
    for (const Case& c : cases) {
        std::ofstream(font, std::ios::binary | std::ios::trunc) << c.there;
        ASSERT_TRUE(CopyFontFile(DirPart(), woff).ok()) << c.there;
        EXPECT_EQ(Slurp(font), c.after) << c.there;
        // Counts the folder's direct entries; the one allowed is the font itself.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";
    }
}

TEST_F(PageFileTest, FontCopyFailureIsReportedAndRemovesNothingItDidNotMake) {
    const std::vector<std::uint8_t> woff = {1, 2, 3};
    const fs::path font = dir_ / std::string(kWebFontFileName);
    // An empty folder in the font's place is no font, and stays.
    fs::create_directories(font);
    EXPECT_FALSE(CopyFontFile(DirPart(), woff).ok());
    // symlink_status looks at the entry itself, so a link to a folder would not pass as a folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(font)));
    fs::remove(font);
    EXPECT_FALSE(CopyFontFile(DirPart() + "missing/", woff).ok());

    // A link to a folder stays a link, its folder untouched.
    fs::create_directories(dir_ / "folder");
    // With an error_code the call reports failure instead of throwing, which lets the test skip.
    std::error_code noLinks;
    fs::create_directory_symlink(dir_ / "folder", font, noLinks);
    if (noLinks) GTEST_SKIP() << "this file system makes no symbolic links: " << noLinks.message();
    EXPECT_FALSE(CopyFontFile(DirPart(), woff).ok());
    EXPECT_TRUE(fs::is_symlink(font));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    fs::remove(font);

    // A dangling link is not followed: nothing appears at its target.
    fs::create_symlink(dir_ / "target.woff", font);
    EXPECT_FALSE(CopyFontFile(DirPart(), woff).ok());
    // exists follows links, so it is false while the target is absent; is_symlink then checks the
    // link itself.
    EXPECT_FALSE(fs::exists(dir_ / "target.woff"));
    EXPECT_TRUE(fs::is_symlink(font));
}

}  // namespace
