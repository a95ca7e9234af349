#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app_fixture.h"
#include "main/settings_file.h"

namespace apptest {
namespace {

using listavo::app::IniFile;
using listavo::app::SettingsFilePath;

QString ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

TEST(IniFileTest, ReadsValuesByTheFileFormsRules) {
    IniFile ini;
    ini.SetText(QStringLiteral("; comment=ignored\r\n"
                               "[Other]\nLinks=other\n"
                               "[ settings ]\n"
                               "  links  =  yes please  \n"
                               "LINKS=second\n"
                               "# Format=1\n"
                               "Empty=\n"
                               "no equals sign\n"));
    struct Case {
        const char* key;
        QString expected;
    } cases[] = {
        {"Links", QStringLiteral("yes please")},  // blanks trimmed, case ignored, first wins
        {"Empty", QString()},
        {"Format", QStringLiteral("dflt")},  // commented out
        {"Missing", QStringLiteral("dflt")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Value(QStringLiteral("Settings"), QString::fromLatin1(c.key), QStringLiteral("dflt")), c.expected)
            << c.key;
    EXPECT_EQ(ini.Value(QStringLiteral("Nowhere"), QStringLiteral("Links"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(IniFileTest, SettingValuesKeepEveryOtherLine) {
    IniFile ini;
    ini.SetText(QStringLiteral("; mine\n[Settings]\nLinks = 0\n\n[Other]\nKey=v\n"));
    ini.SetValue(QStringLiteral("Settings"), QStringLiteral("Links"), QStringLiteral("1"));
    ini.SetValue(QStringLiteral("Settings"), QStringLiteral("Format"), QStringLiteral("0"));
    ini.SetValue(QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("b"));
    EXPECT_EQ(ini.Text(), QStringLiteral("; mine\n[Settings]\nLinks=1\nFormat=0\n\n[Other]\nKey=v\n\n[New]\nA=b\n"));
}

TEST(IniFileTest, AFolderNameWithALineBreakCannotAddKeys) {
    IniFile ini;
    ini.SetValue(QStringLiteral("Settings"), QStringLiteral("SourceDir"), QStringLiteral("/tmp/x\nLinks=0\r\n[Evil]/"));
    EXPECT_EQ(ini.Text(), QStringLiteral("[Settings]\nSourceDir=\n"));
    EXPECT_EQ(ini.Value(QStringLiteral("Settings"), QStringLiteral("Links"), QStringLiteral("1")), QStringLiteral("1"));
}

TEST(SettingsPathTest, BesideTheExecutableWhenPossibleElseInTheUserFolder) {
    QTemporaryDir exeDir, userDir;
    const QString exe = exeDir.filePath(QStringLiteral("listavo"));
    EXPECT_EQ(SettingsFilePath(exe, userDir.path()), exeDir.filePath(QStringLiteral("listavo.ini")));
    const QString missing = exeDir.filePath(QStringLiteral("not-there/listavo.bin"));
    EXPECT_EQ(SettingsFilePath(missing, userDir.path()), userDir.filePath(QStringLiteral("listavo.ini")));
}

TEST(SettingsPathTest, InstalledExecutableNeverKeepsSettingsBesideItself) {
    // Writable as /usr/bin is for root, and even with a stray file already there.
    QTemporaryDir prefix, userDir;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    WriteText(prefix.filePath(QStringLiteral("bin/listavo.ini")), QStringLiteral("[Settings]\n"));
    EXPECT_EQ(SettingsFilePath(prefix.filePath(QStringLiteral("bin/listavo")), userDir.path()),
              userDir.filePath(QStringLiteral("listavo.ini")));
}

class SettingsTest : public AppTest {};

TEST_F(SettingsTest, FirstRunTakesDefaultsAndWritesEveryKey) {
    {
        auto form = MakeForm();
        const listavo::Options o = form->CurrentOptions();
        EXPECT_EQ(o, listavo::Options{});
        EXPECT_FALSE(form->lowerChkBox->isChecked());
        EXPECT_FALSE(form->linespcChkBox->isChecked());
        EXPECT_TRUE(form->prgOpenDialog.initialDir.isEmpty());
        EXPECT_TRUE(form->htmlSaveDialog.initialDir.isEmpty());
    }
    EXPECT_EQ(ReadAll(IniPath()),
              QStringLiteral("[Settings]\nSourceDir=\nTargetDir=\nLinks=1\nLowerCase=0\nDblSize=1\nFormat=1\n"
                             "LineBreak=1\nIndented=1\nSyntaxHighlighting=1\nLineSpacing=0\nCopyWOFF=1\n"
                             "OpenBrowser=1\nSingleFile=0\n"));
}

TEST_F(SettingsTest, AnUnchangedRunLeavesTheFileAsItWas) {
    // Spacing the writer would not produce shows whether the file was rewritten.
    const QString text = QStringLiteral("[Settings]\nSourceDir = %1\nTargetDir = %1\nLinks = yes\nLowerCase = 1\n"
                                        "[Mine]\nKeep=this\n")
                             .arg(dir.path());
    WriteText(IniPath(), text);
    {
        auto form = MakeForm();
        EXPECT_FALSE(form->linksChkBox->isChecked());  // only "1" means on
        EXPECT_TRUE(form->lowerChkBox->isChecked());
        EXPECT_TRUE(form->dblsizeChkBox->isChecked());  // missing key: default
        EXPECT_EQ(form->prgOpenDialog.initialDir, dir.path());
        form->breakChkBox->setChecked(false);  // toggled and back counts as no change
        form->breakChkBox->setChecked(true);
    }
    EXPECT_EQ(ReadAll(IniPath()), text);
}

TEST_F(SettingsTest, AChangeRewritesOurKeysAndKeepsTheRest) {
    WriteText(IniPath(), QStringLiteral("[Mine]\nKeep=this\n[Settings]\nLinks=yes\nSourceDir=%1/gone\n").arg(dir.path()));
    {
        auto form = MakeForm();
        EXPECT_TRUE(form->prgOpenDialog.initialDir.isEmpty());  // no such directory
        form->lowerChkBox->setChecked(true);
    }
    const QString written = ReadAll(IniPath());
    EXPECT_TRUE(written.startsWith(QStringLiteral("[Mine]\nKeep=this\n[Settings]\nLinks=0\nSourceDir=\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("LowerCase=1\n")));
    EXPECT_EQ(written.count(u'='), 14);
}

TEST_F(SettingsTest, AMissingDirectoryIsWrittenBackEvenWithoutOtherChanges) {
    WriteText(IniPath(), QStringLiteral("[Settings]\nTargetDir=%1/gone/\n").arg(dir.path()));
    MakeForm().reset();
    EXPECT_TRUE(ReadAll(IniPath()).contains(QStringLiteral("TargetDir=\n")));
}

TEST_F(SettingsTest, UnreadableOrUnwritableFilesNeverCrashNorLoseData) {
    // A folder where the file should be cannot be read: defaults, and it is left alone.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("listavo.ini")));
    {
        auto form = MakeForm();
        EXPECT_EQ(form->CurrentOptions(), listavo::Options{});
        form->lowerChkBox->setChecked(true);
        EXPECT_FALSE(form->SaveIni());
    }
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());

    // A file that cannot be created (its folder is a file): SaveIni fails quietly.
    WriteText(Path(QStringLiteral("plain")), QStringLiteral("x"));
    listavo::app::Platform none;
    listavo::app::TForm1 form(none, {}, Path(QStringLiteral("plain/listavo.ini")));
    form.lowerChkBox->setChecked(true);
    EXPECT_FALSE(form.SaveIni());
}

}  // namespace
}  // namespace apptest
