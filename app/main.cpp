#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "main/exit_signals.h"

#include "main/form1.h"
#include "messages.h"
#include "settings_location.h"

namespace {

// --help and --version must answer without a display (in a terminal over ssh,
// in a package check), so they are handled before Qt opens the window system.
std::optional<std::string> EarlyAnswer(int argc, char* argv[]) {
    using namespace listavo::window;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;  // what follows is a file name
        if (a == "-h" || a == "--help") return std::string(text::kUsage);
        if (a == "--version") return text::VersionLine();
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const std::optional<std::string> answer = EarlyAnswer(argc, argv)) {
        // A closed or full stdout is a failure the caller should see.
        const bool written = std::fwrite(answer->data(), 1, answer->size(), stdout) == answer->size();
        return written && std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Listavo"));
    QApplication::setDesktopFileName(QStringLiteral("listavo"));

    using namespace listavo::app;
    const QString settings = QString::fromStdString(listavo::window::SettingsFilePath(
        QApplication::applicationFilePath().toStdString(),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()));
    TForm1 form(Platform::Default(), QApplication::arguments().mid(1), settings);
    // Logout, shutdown or a closed terminal end the window as Quit does, so
    // the settings are saved by the window's own way out.
    ExitSignals exitSignals([&form] {
        form.close();
        QCoreApplication::quit();
    });
#if QT_CONFIG(sessionmanager)
    // A session manager may end the process without any further event.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager&) { form.SaveIni(); });
#endif
    form.show();
    return app.exec();
}
