/*
 * Builds the window on a Platform whose callbacks answer from the fixture's queues and record each
 * request. A test fills the queues, runs a command on the form, then reads the records. The
 * callbacks hold the fixture's this pointer, so a form must not outlive its fixture.
 */
#include "app_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTextEdit>

namespace apptest {

void AppTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // The box is recorded before onMessage runs, so a hook that calls back into the form already
    // finds it in messages.
    listavo::app::SetShowMsgHandler([this](const MessageBoxText& m) {
        messages.push_back(m);
        if (onMessage) onMessage(m);
    });
}

// The handler outlives the test unless it is cleared, and it points at this fixture.
void AppTest::TearDown() { listavo::app::SetShowMsgHandler({}); }

std::unique_ptr<TForm1> AppTest::MakeForm(QStringList params) {
    listavo::app::Platform p;
    p.runFileDialog = [this](QWidget*, FileDialog& d) {
        if (!filterAnswers.empty()) {
            d.chosenFilter = filterAnswers.front();
            filterAnswers.pop_front();
        }
        dialogsRun.push_back(d);
        std::optional<QString> chosen;
        // An empty queue and a queued empty string both cancel, but the string uses up a turn:
        // with "" and then a path queued, the second dialog gets the path.
        if (!dialogAnswers.empty()) {
            if (!dialogAnswers.front().isEmpty()) chosen = dialogAnswers.front();
            dialogAnswers.pop_front();
        }
        return chosen;
    };
    p.openUrl = [this](const QUrl& url) { urlsOpened.push_back(url); };
    p.openPage = [this](const QUrl& url, std::function<void(const QString&)> failed) {
        urlsOpened.push_back(url);
        // The URL is recorded even when the browser refuses, and the refusal arrives before
        // openPage returns.
        if (!browserRefusal.isEmpty()) failed(browserRefusal);
    };
    p.showModal = [this](QDialog& d) {
        ++modalShown;
        if (onModal) onModal(d);
    };
    p.setClipboardText = [this](const QString& text) { clipboard.push_back(text); };
    p.setClipboardImage = [this](const QImage& image) { clipboardPictures.push_back(image); };
    return std::make_unique<TForm1>(p, std::move(params), IniPath());
}

std::unique_ptr<TForm1> AppTest::StartedForm(QStringList params) {
    auto form = MakeForm(std::move(params));
    form->FormActivate();
    return form;
}

QString AppTest::WriteFile(const QString& name, const testprg::Bytes& bytes) const {
    const QString path = Path(name);
    QFile f(path);
    // The ASSERT macros return without a value and so cannot be used in a function that returns
    // one.
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return path;
}

std::vector<QString> AppTest::Texts() const {
    std::vector<QString> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
}

testprg::Bytes SmallProgram() {
    return testprg::Program({
        {10, testprg::Hex("99 22 41 22 3A 89 31 30")},  // PRINT "A":GOTO10
        {20, testprg::Hex("8F 20 48 49")},              // REM HI
    });
}

QStringList PreviewLines(const TForm1& form) {
    // As the preview stands once the window has been idle: after an option
    // change, the paragraphs out of view follow then.
    for (int turns = 0; form.PreviewFilling() && turns < 100000; ++turns) QCoreApplication::processEvents();
    const QString text = form.Memo1->toPlainText();
    // Splitting an empty string would give one empty entry, which would count as a line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace apptest
