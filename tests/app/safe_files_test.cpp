// The window's files against full disks, special files, foreign bytes and a
// save dialog that names the program itself.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_fixture.h"
#include "ini_file.h"

namespace apptest {
namespace {

using listavo::window::IniFile;

// A file that cannot be opened reads as empty, so a caller cannot tell a missing file from an
// empty one.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion returns from this helper only: the test is marked as failed but the caller runs
// on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SafeFilesTest : public AppTest {
protected:
    // The window on `IniPath()`, an option changed, then gone: it tries to save.
    bool SaveAChange() {
        auto form = MakeForm();
        form->BoxOf(&listavo::Options::lowerCase)->setChecked(!form->BoxOf(&listavo::Options::lowerCase)->isChecked());
        return form->SaveIni();
    }
};

// Each case puts something at the settings path that must not be read as settings, then checks
// three things: loading reports failure, the window starts with default options, and saving a
// changed option is refused.
TEST_F(SafeFilesTest, SpecialFilesGiveTheDefaultsAndAreNeverReplaced) {
    const QString ini = IniPath();
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0); }},
        {"a link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini)); }},
        {"a file over the size limit", [&] {
             // The text is valid and LowerCase=1 differs from the default, so a reader that
             // ignored the limit would show up in the options comparison below. One byte over the
             // limit is the smallest size that must be refused.
             WriteBytes(ini, "[Settings]\nLowerCase=1\n");
             QFile f(ini);
             ASSERT_TRUE(f.resize(listavo::window::kMaxSettingsFileSize + 1));
         }},
    };
    for (const Case& c : cases) {
        // Both mkfifo and QFile::link fail if the name exists, so the previous case has to go
        // first. For the link this removes the link, not the device behind it.
        QFile::remove(ini);
        c.make();
        const QFileInfo before(ini);
        // A read that blocks fails the test instead of hanging it.
        auto loaded = std::async(std::launch::async, [&] { return IniFile().Load(ini.toStdString()); });
        if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Opening and closing the write end gives a reader stuck on the pipe its end of file.
            // Without it the future's destructor would wait for that reader forever when FAIL
            // returns. O_NONBLOCK makes the open fail at once if nobody is reading, instead of
            // blocking here too.
            const int fd = ::open(QFile::encodeName(ini).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            FAIL() << c.what << ": reading blocked";
        }
        EXPECT_FALSE(loaded.get()) << c.what;
        {
            auto form = MakeForm();
            EXPECT_EQ(form->CurrentOptions(), listavo::Options{}) << c.what;
            // Without a change there would be nothing to save, and the refusal would not be put to
            // the test.
            form->BoxOf(&listavo::Options::lowerCase)->setChecked(true);
            EXPECT_FALSE(form->SaveIni()) << c.what;
        }
        const QFileInfo after(ini);
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.what;
        EXPECT_EQ(after.size(), before.size()) << c.what;
        EXPECT_EQ(after.isFile(), before.isFile()) << c.what;
    }
    QFile::remove(ini);
}

// Saving must fail as a whole when no space is left: the old settings keep their bytes and no
// partial file stays behind.
TEST_F(SafeFilesTest, AFullDiskLeavesTheSettingsAsTheyWere) {
    const QString mnt = Path(QStringLiteral("small"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("small")));
    // Mounting needs privileges that an ordinary test run may lack, so a refusal skips the test
    // rather than failing it.
    if (::mount("tmpfs", QFile::encodeName(mnt).constData(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    const QString ini = mnt + QStringLiteral("/listavo.ini");
    const QByteArray before = "[Other]\nKey=value\n[Settings]\nLowerCase=0\n";
    // The settings go in before the filler, while there is still room for them.
    WriteBytes(ini, before);
    {
        QFile filler(mnt + QStringLiteral("/filler"));
        // Unbuffered, so that a write which finds no space is reported by that very call and ends
        // the loop below.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    {
        listavo::app::Platform none;
        // Built directly rather than with MakeForm, because the settings file lies on the small
        // disk and not at IniPath().
        listavo::app::TForm1 form(none, {}, ini);
        form.BoxOf(&listavo::Options::lowerCase)->setChecked(true);
        EXPECT_FALSE(form.SaveIni());
    }
    EXPECT_EQ(ReadBytes(ini), before);
    // The two entries are listavo.ini and filler; a temporary file left by the failed save would
    // be a third.
    EXPECT_EQ(QDir(mnt).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    ::umount(QFile::encodeName(mnt).constData());
}

TEST_F(SafeFilesTest, ExportOverTheProgramItselfIsRefused) {
    const testprg::Bytes bytes = SmallProgram();
    const QString prg = WriteFile(QStringLiteral("game.prg"), bytes);
    // The link has another name but leads to the same file, so comparing the path strings alone
    // would not catch it.
    ASSERT_TRUE(QFile::link(prg, Path(QStringLiteral("link.html"))));
    for (const QString& chosen : {prg, Path(QStringLiteral("link.html"))}) {
        // The messages pile up over the rounds; clearing them lets the count of one below hold for
        // each choice.
        messages.clear();
        auto form = StartedForm({prg});
        ASSERT_TRUE(form->ProgramLoaded());
        dialogAnswers.push_back(chosen);
        form->CreateHTML();
        ASSERT_EQ(messages.size(), 1u) << chosen.toStdString();
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("is the program itself")))
            << messages[0].text.toStdString();
        EXPECT_EQ(ReadBytes(prg), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        // A refused export must stop before the browser step as well.
        EXPECT_TRUE(urlsOpened.empty());
    }
}

}  // namespace
}  // namespace apptest
