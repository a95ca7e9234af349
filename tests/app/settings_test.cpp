/*
 * Runs the main window against settings files in a temporary directory and checks what it reads,
 * what it writes and when it leaves the file alone. Most tests write a file, build the form inside
 * a block and read the file after the block, because destroying the form is what saves the
 * settings. An unchanged run must not touch the file, while a changed one rewrites the window's
 * own keys and keeps foreign sections. The last test covers paths that cannot be read or created,
 * where saving fails and closing the window reports it.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "app_fixture.h"
#include "messages.h"

namespace apptest {
namespace {

// Gives an empty string when the file cannot be opened. The bytes are read untranslated, so CR LF
// stays visible to the comparisons.
QString ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

class SettingsTest : public AppTest {};

// With no file present, the form takes the defaults and writes them out when it is destroyed at
// the end of the block.
TEST_F(SettingsTest, FirstRunTakesDefaultsAndWritesEveryKey) {
    {
        auto form = MakeForm();
        const listavo::Options o = form->CurrentOptions();
        EXPECT_EQ(o, listavo::Options{});
        EXPECT_FALSE(form->BoxOf(&listavo::Options::lowerCase)->isChecked());
        EXPECT_FALSE(form->BoxOf(&listavo::Options::lineSpacing)->isChecked());
        EXPECT_TRUE(form->Logic().openDialog.initialDir.empty());
        EXPECT_TRUE(form->Logic().htmlSaveDialog.initialDir.empty());
    }
    // The whole file is compared, so the order of the 18 keys and the CR LF line ends are fixed
    // too. No window position is among them, as this form was never shown.
    EXPECT_EQ(ReadAll(IniPath()),
              QStringLiteral("[Settings]\nSourceDir=\nTargetDir=\nLinks=1\nLowerCase=0\nDblSize=1\nFormat=1\n"
                             "LineBreak=1\nIndented=1\nSyntaxHighlighting=1\nLineSpacing=0\nCopyWOFF=1\n"
                             "OpenBrowser=1\nSingleFile=0\nCrossReference=0\nWithProgram=0\nStandardCharacters=0\nMachine=auto\nChecksum=off\n")
                  .replace(u'\n', QStringLiteral("\r\n")));
}

TEST_F(SettingsTest, AnUnchangedRunLeavesTheFileAsItWas) {
    // Spacing the writer would not produce shows whether the file was rewritten.
    const QString text = QStringLiteral("[Settings]\nSourceDir = %1\nTargetDir = %1\nLinks = yes\nLowerCase = 1\n"
                                        "[Mine]\nKeep=this\n")
                             .arg(dir.path());
    // The single arg() fills both %1 places, so source and target name the same existing
    // directory. Were it missing, the form would blank the keys and rewrite the file.
    WriteText(IniPath(), text);
    {
        auto form = MakeForm();
        EXPECT_FALSE(form->BoxOf(&listavo::Options::links)->isChecked());  // only "1" means on
        EXPECT_TRUE(form->BoxOf(&listavo::Options::lowerCase)->isChecked());
        EXPECT_TRUE(form->BoxOf(&listavo::Options::dblSize)->isChecked());  // missing key: default
        EXPECT_EQ(Q(form->Logic().openDialog.initialDir), dir.path());
        form->BoxOf(&listavo::Options::lineBreak)->setChecked(false);  // toggled and back counts as no change
        form->BoxOf(&listavo::Options::lineBreak)->setChecked(true);
    }
    EXPECT_EQ(ReadAll(IniPath()), text);
}

TEST_F(SettingsTest, AChangeRewritesOurKeysAndKeepsTheRest) {
    WriteText(IniPath(), QStringLiteral("[Mine]\nKeep=this\n[Settings]\nLinks=yes\nSourceDir=%1/gone\n").arg(dir.path()));
    {
        auto form = MakeForm();
        EXPECT_TRUE(form->Logic().openDialog.initialDir.empty());  // no such directory
        // This change is what causes the file to be written when the form goes.
        form->BoxOf(&listavo::Options::lowerCase)->setChecked(true);
    }
    const QString written = ReadAll(IniPath());
    // Read with LF, written with CR LF.
    EXPECT_TRUE(written.startsWith(QStringLiteral("[Mine]\r\nKeep=this\r\n[Settings]\r\nLinks=0\r\nSourceDir=\r\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("LowerCase=1\r\n")));
    // The 18 keys of a first run plus Keep=this make 19. A higher count would mean that Links or
    // SourceDir had been added a second time instead of being replaced in place.
    EXPECT_EQ(written.count(u'='), 19);
}

TEST_F(SettingsTest, TheWindowReopensWhereItWasAndNeverOffTheScreen) {
    {
        auto form = MakeForm();
        form->show();
        // Set after show(), since the position is stored for a window that has been shown.
        form->setGeometry(40, 60, 700, 500);
    }
    const QString ini = ReadAll(IniPath());
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowLeft=40\r\nWindowTop=60\r\nWindowWidth=700\r\nWindowHeight=500\r\n")))
        << ini.toStdString();
    {
        auto form = MakeForm();
        EXPECT_EQ(form->geometry(), QRect(40, 60, 700, 500));
    }
    // Saved on a larger desktop, or on a monitor that has gone.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // Every value but the height is wrong for sure: on a screen 800 pixels wide starting at 0,
    // right() is 799, which gives a left edge of 2799 and a width of 1300. The form has to both
    // move and shrink to fit.
    WriteText(IniPath(), QStringLiteral("[Settings]\nWindowLeft=%1\nWindowTop=-3000\nWindowWidth=%2\nWindowHeight=900\n")
                             .arg(avail.right() + 2000)
                             .arg(avail.width() + 500));
    auto form = MakeForm();
    form->show();
    EXPECT_TRUE(avail.contains(form->geometry())) << form->geometry().x() << "," << form->geometry().y();
    EXPECT_LE(form->width(), avail.width());
}

TEST_F(SettingsTest, AMissingDirectoryIsWrittenBackEvenWithoutOtherChanges) {
    WriteText(IniPath(), QStringLiteral("[Settings]\nTargetDir=%1/gone/\n").arg(dir.path()));
    // Destroying the form at once triggers the save with no option touched; the directory that is
    // gone counts as a change by itself.
    MakeForm().reset();
    EXPECT_TRUE(ReadAll(IniPath()).contains(QStringLiteral("TargetDir=\r\n")));
}

TEST_F(SettingsTest, UnreadableOrUnwritableFilesNeverCrashNorLoseData) {
    // A folder where the file should be cannot be read: defaults, and it is left alone.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("listavo.ini")));
    {
        auto form = MakeForm();
        EXPECT_EQ(form->CurrentOptions(), listavo::Options{});
        // The change gives SaveIni a reason to write, so the false below comes from the folder in
        // the way.
        form->BoxOf(&listavo::Options::lowerCase)->setChecked(true);
        EXPECT_FALSE(form->SaveIni());
    }
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());

    // A file that cannot be created (its folder is a file): SaveIni fails quietly.
    WriteText(Path(QStringLiteral("plain")), QStringLiteral("x"));
    listavo::app::Platform none;
    listavo::app::TForm1 form(none, {}, Path(QStringLiteral("plain/listavo.ini")));
    form.BoxOf(&listavo::Options::lowerCase)->setChecked(true);
    EXPECT_FALSE(form.SaveIni());
    // SaveIni tells its caller by the return value only; the message is left to the closing of the
    // window.
    EXPECT_TRUE(messages.empty());
    // Closing the window says so, once: the changes are lost.
    form.close();
    // The second close must not repeat the message, so the count below stays at one.
    form.close();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], Q(listavo::window::text::SettingsNotSaved(Path(QStringLiteral("plain/listavo.ini")).toStdString())));
    EXPECT_TRUE(messages[0].error);
}

}  // namespace
}  // namespace apptest
