#include <QApplication>
#include <QStandardPaths>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "main/exit_signals.h"

#include "main/form1.h"
#include "settings_location.h"

int main(int argc, char* argv[]) {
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
