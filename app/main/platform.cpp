#include "main/platform.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QClipboard>

namespace listavo::app {

std::optional<QString> RunQtFileDialog(QWidget* parent, const FileDialog& d) {
    QFileDialog dlg(parent, d.title, d.initialDir, d.filter);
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

Platform Platform::Default() {
    Platform p;
    p.runFileDialog = RunQtFileDialog;
    p.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    p.showModal = [](QDialog& dialog) { dialog.exec(); };
    p.setClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    return p;
}

}  // namespace listavo::app
