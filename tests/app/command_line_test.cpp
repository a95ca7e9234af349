// The window executable asked only for its help or version.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "messages.h"

namespace {

// exitCode is -1 when the run timed out or crashed, so neither can pass for a clean exit.
struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the executable to its end and collects its output. The altered environment goes to the
// child alone.
Outcome RunApp(const QStringList& args) {
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No window system can be opened: any attempt to open the window fails the run.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(LISTAVO_APP), args);
    if (!app.waitForFinished(30000)) {
        // The second wait lets the kill take effect before app is destroyed, as a QProcess should
        // not go away while its child runs.
        app.kill();
        app.waitForFinished();
        return {};
    }
    return {app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1, app.readAllStandardOutput(),
            app.readAllStandardError()};
}

TEST(CommandLineTest, HelpAndVersionAnswerOnStdoutWithoutAWindowSystem) {
    using namespace listavo::window;
    const struct {
        QStringList args;
        std::string expected;
    } cases[] = {
        {{QStringLiteral("--version")}, text::VersionLine()},
        {{QStringLiteral("--help")}, std::string(text::kUsage)},
        {{QStringLiteral("-h")}, std::string(text::kUsage)},
        // Qt's own options may come first.
        {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")}, text::VersionLine()},
    };
    for (const auto& c : cases) {
        const Outcome run = RunApp(c.args);
        const std::string label = c.args.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << label << ": " << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.expected) << label;
        EXPECT_TRUE(run.err.isEmpty()) << label << ": " << run.err.toStdString();
    }
    // The cases above only show that VersionLine is printed as it stands; this ties it to the
    // product's version.
    EXPECT_NE(text::VersionLine().find(std::string(listavo::product::kVersion)), std::string::npos);
}

TEST(CommandLineTest, HelpFitsAnEightyColumnTerminal) {
    std::string_view usage = listavo::window::text::kUsage;
    // Each turn cuts one line off the front. For "ab\ncd" end is 2, then npos; substr takes npos
    // as the whole rest, which is then removed, so the loop ends with or without a final newline.
    while (!usage.empty()) {
        const std::size_t end = usage.find('\n');
        EXPECT_LE(usage.substr(0, end).size(), 80u) << usage.substr(0, end);
        usage.remove_prefix(end == std::string_view::npos ? usage.size() : end + 1);
    }
}

TEST(CommandLineTest, AFileNamedLikeAnOptionAfterTheEndMarkerIsNoRequestForHelp) {
    // Without the early answer the window would have to open, which this environment forbids.
    const Outcome run = RunApp({QStringLiteral("--"), QStringLiteral("--help")});
    // Qt aborts when it finds no platform plugin. The exact code is left open, since a crash is
    // given as -1.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
}

}  // namespace
