#pragma once
// Everything the window does that reaches outside the process or blocks on the
// user: file dialogs, modal windows, the default handler for addresses. Tests
// swap these hooks so nothing real ever opens.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "openable_files.h"

class QDialog;
class QImage;
class QWidget;

namespace listavo::app {

// A file dialog as the window keeps it between runs: its fixed setup plus the
// two values that move (the initial directory and the file name).
struct FileDialog {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;         // Qt notation: "Name (*.a *.b);;Other (*)"
    QString defaultSuffix;  // without dot; appended when the user types none
    QString initialDir;
    QString fileName;
    int chosenFilter = 0;  // the entry of `filter` shown chosen; set to the one left chosen
};

struct Platform {
    // Runs the dialog modally; the chosen path, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, FileDialog&)> runFileDialog;
    // Hands an address (web page, mailto:, local file) to the desktop; the
    // outcome is deliberately not looked at.
    std::function<void(const QUrl&)> openUrl;
    // Opens a written page in the desktop's browser. `failed` runs, perhaps
    // long after, with the reason when the browser could not be started.
    std::function<void(const QUrl&, std::function<void(const QString& reason)> failed)> openPage;
    // Shows a window modally and waits until it is closed.
    std::function<void(QDialog&)> showModal;
    // Puts text on the system clipboard.
    std::function<void(const QString&)> setClipboardText;
    // Puts a picture on the system clipboard.
    std::function<void(const QImage&)> setClipboardImage;

    static Platform Default();
};

std::optional<QString> RunQtFileDialog(QWidget* parent, FileDialog& dialog);

// A dialog's type list in Qt notation: "Name (*.a *.b);;Other (*)".
QString QtFilter(const std::vector<window::DialogFilter>& filters);

}  // namespace listavo::app
