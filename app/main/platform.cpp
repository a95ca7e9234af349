#include "main/platform.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QClipboard>
#include <QProcess>

namespace listavo::app {

std::optional<QString> RunQtFileDialog(QWidget* parent, FileDialog& d) {
    QFileDialog dlg(parent, d.title, d.initialDir, d.filter);
    const QStringList filters = d.filter.split(QStringLiteral(";;"));
    if (d.chosenFilter > 0 && d.chosenFilter < filters.size()) dlg.selectNameFilter(filters[d.chosenFilter]);
    if (d.mode == FileDialog::Mode::Open) {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // Exporting over an existing page simply replaces it.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!d.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(d.defaultSuffix);
    if (!d.fileName.isEmpty()) dlg.selectFile(d.fileName);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    if (const qsizetype at = filters.indexOf(dlg.selectedNameFilter()); at >= 0) d.chosenFilter = int(at);
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // Paths are shown to the user (label, messages): in the platform's own spelling.
    return QDir::toNativeSeparators(chosen.first());
}

QString QtFilter(const std::vector<window::DialogFilter>& filters) {
    QStringList entries;
    for (const window::DialogFilter& f : filters) {
        QStringList patterns;
        for (const std::string& p : f.patterns) patterns << QString::fromStdString(p);
        entries << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.caption), patterns.join(u' '));
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// The desktop's opener is run and waited for, unlike QDesktopServices', so
// that a browser refusing to start (as root, say) is reported in the window.
void OpenPage(const QUrl& url, std::function<void(const QString&)> failed) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // No parent: the window closing must not end a browser that is still running.
    auto* opener = new QProcess;
    opener->setProcessChannelMode(QProcess::SeparateChannels);
    opener->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        failed(QStringLiteral("xdg-open could not be started (is xdg-utils installed?)"));
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) {
            // The opener's last words name the cause, as the browser gave it.
            const QList<QByteArray> lines = opener->readAllStandardError().trimmed().split('\n');
            const QString last = QString::fromLocal8Bit(lines.last()).trimmed();
            failed(last.isEmpty() ? QStringLiteral("xdg-open ended with status %1").arg(code) : last);
        }
        opener->deleteLater();
    });
    opener->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
#else
    if (!QDesktopServices::openUrl(url)) failed(QStringLiteral("the system has no program to open it"));
#endif
}

}  // namespace

Platform Platform::Default() {
    Platform p;
    p.runFileDialog = RunQtFileDialog;
    p.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    p.openPage = OpenPage;
    p.showModal = [](QDialog& dialog) { dialog.exec(); };
    p.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    p.setClipboardImage = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    return p;
}

}  // namespace listavo::app
