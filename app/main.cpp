#include <QApplication>
#include <QStandardPaths>

#include "main/form1.h"
#include "main/settings_file.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Listavo"));
    QApplication::setDesktopFileName(QStringLiteral("listavo"));

    using namespace listavo::app;
    const QString settings = SettingsFilePath(QApplication::applicationFilePath(),
                                              QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    TForm1 form(Platform::Default(), QApplication::arguments().mid(1), settings);
    form.show();
    return app.exec();
}
