// The run's record of what it wrote, where other runs write beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/paths.h"
#include "output.h"
#include "temp_dir.h"
#include "written_files.h"

namespace {

namespace fs = std::filesystem;
using listavo::Links;
using listavo::Utf8FromPath;
using listavo::cli::ResultWriter;
using listavo::cli::StandardOutput;

class WrittenFilesTest : public testprg::TempDirTest {
protected:
    std::string P(const std::string& name) { return Utf8FromPath(dir_ / name); }
};

TEST_F(WrittenFilesTest, AFileAnotherRunMovedThereIsNotThisRunsOwn) {
    StandardOutput out;
    ResultWriter results(out, {});
    ASSERT_TRUE(results.ToFile("a.prg", P("a.html"), std::string_view("page a")));
    // Another run replaces a.html: the file this run wrote is gone, and its
    // number goes to a file of another name (here: the same file, moved).
    fs::rename(dir_ / "a.html", dir_ / "b.html");
    EXPECT_TRUE(results.ToFile("b.prg", P("b.html"), std::string_view("page b")));
    EXPECT_TRUE(results.Finish());
    EXPECT_EQ(testprg::Slurp(dir_ / "b.html"), "page b");

    // A name this run wrote stays refused, however it is spelled.
    ResultWriter again(out, {});
    ASSERT_TRUE(again.ToFile("c.prg", P("c.html"), std::string_view("page c")));
    EXPECT_FALSE(again.ToFile("d.prg", Utf8FromPath(dir_ / "." / "c.html"), std::string_view("page d")));
    EXPECT_EQ(testprg::Slurp(dir_ / "c.html"), "page c");
}

TEST_F(WrittenFilesTest, SiteFoldersOfOneNameAreNumberedOn) {
    StandardOutput out;
    ResultWriter results(out, {});
    std::vector<std::string> got;
    for (const char* wanted : {"disk_3", "disk", "disk", "disk", "disk", "other"}) {
        got.push_back(results.TakeSiteFolder(P(wanted)));
    }
    const std::vector<std::string> want = {P("disk_3"), P("disk"), P("disk_2"), P("disk_4"),
                                           P("disk_5"), P("other")};
    EXPECT_EQ(got, want);
}

}  // namespace
