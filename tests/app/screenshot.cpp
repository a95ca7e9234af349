// Saves a picture of the main window with the built-in sample, drawn
// offscreen: app_screenshot OUT.png [program.prg]
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include "main/form1.h"

int main(int argc, char* argv[]) {
    // Offscreen, on a full-HD screen, where the window opens at its design size.
    QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({ "screens": [ { "name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080 } ] })");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) return 2;
    using namespace listavo::app;
    Platform quiet;  // nothing may open while the picture is taken
    quiet.runFileDialog = [](QWidget*, const FileDialog&) { return std::optional<QString>(); };
    quiet.openUrl = [](const QUrl&) {};
    quiet.openPage = [](const QUrl&, std::function<void(const QString&)>) {};
    quiet.showModal = [](QDialog&) {};
    QTemporaryDir dir;
    TForm1 form(quiet, args.mid(2), dir.filePath(QStringLiteral("listavo.ini")));
    form.show();
    form.FormActivate();
    QApplication::processEvents();
    return form.grab().save(args.at(1)) ? 0 : 1;
}
