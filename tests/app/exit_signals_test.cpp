// The real window process, ended the way a desktop ends it at logout.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// True once the process has a handler for `signal` (its SigCgt mask says so).
bool Catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ull << (signal - 1))) != 0;
    }
    return false;
}

TEST(ExitSignalsTest, TermAndHangUpSaveTheSettingsLikeQuit) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        // A copy of the executable keeps its settings beside it, in the test's folder.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString exe = dir.filePath(QStringLiteral("listavo"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LISTAVO_APP), exe));
        const QString ini = dir.filePath(QStringLiteral("listavo.ini"));

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.start(exe, {});
        ASSERT_TRUE(app.waitForStarted(30000));
        for (int i = 0; i < 600 && !Catches(app.processId(), signal); ++i) QThread::msleep(50);
        ASSERT_TRUE(Catches(app.processId(), signal)) << "the window never took the signal";
        ::kill(static_cast<pid_t>(app.processId()), signal);
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(app.exitCode(), 0);
        QFile settings(ini);
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "signal " << signal << ": no settings saved";
        const QByteArray text = settings.readAll();
        EXPECT_TRUE(text.startsWith("[Settings]\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("OpenBrowser=1\r\n")) << text.toStdString();
    }
}

}  // namespace
