#pragma once
// A window whose dialogs, boxes and browser are stand-ins that record what
// would have been shown.

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "main/form1.h"
#include "main/show_msg.h"
#include "test_programs.h"

namespace apptest {

using listavo::app::FileDialog;
using listavo::app::MessageBoxText;
using listavo::app::TForm1;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window on a settings file in the test's folder; not yet activated.
    std::unique_ptr<TForm1> MakeForm(QStringList params = {});
    // The same after its first activation (the sample or `params` loaded).
    std::unique_ptr<TForm1> StartedForm(QStringList params = {});

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString WriteFile(const QString& name, const testprg::Bytes& bytes) const;
    QString IniPath() const { return Path(QStringLiteral("listavo.ini")); }

    // Texts of the boxes shown so far.
    std::vector<QString> Texts() const;

    QTemporaryDir dir;
    std::vector<MessageBoxText> messages;
    std::function<void(const MessageBoxText&)> onMessage;  // runs inside a box
    std::deque<QString> dialogAnswers;  // chosen paths in turn; none or "" cancels
    std::vector<FileDialog> dialogsRun;
    std::deque<int> filterAnswers;  // the type left chosen in each dialog in turn; none keeps it
    std::vector<QUrl> urlsOpened;
    QString browserRefusal;  // when set, the browser fails to start with this reason
    std::vector<QString> clipboard;  // texts put on the clipboard, in turn
    std::vector<QImage> clipboardPictures;
    int modalShown = 0;
    std::function<void(QDialog&)> onModal;  // runs inside a modal window
};

// A small program: 10 PRINT "A":GOTO 10 / 20 REM HI.
testprg::Bytes SmallProgram();

// The preview's text, one line per paragraph.
QStringList PreviewLines(const TForm1& form);

}  // namespace apptest

namespace apptest {
// The layer's UTF-8 strings, for comparing with the window's.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace apptest

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
