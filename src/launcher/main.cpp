#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "Launcher.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantamere"));
    QApplication::setQuitOnLastWindowClosed(true);

    Launcher launcher(WindowDescription::load());
    launcher.awakeFromNib();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &launcher,
                     &Launcher::applicationWillTerminate);
    launcher.window->show();
    QTimer::singleShot(0, &launcher, &Launcher::applicationDidFinishLaunching);
    return app.exec();
}
