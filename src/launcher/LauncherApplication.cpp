// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherApplication.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QThreadPool>

#include "ArgumentAnswers.h"
#include "core/documents/LauncherArguments.h"
#include "gamefolder/GameFolderPlaces.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/Translations.h"
#include "platform/desktop/OpenRequests.h"
#include "platform/desktop/WindowActivation.h"
#include "platform/desktop/WindowClass.h"
#include "platform/process/TerminationSignals.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/FirstPaint.h"
#include "profiles/ProfilesPanel.h"

LauncherApplication::LauncherApplication(LauncherServices s, QObject *parent)
    : QObject(parent), services(std::move(s)) {}

LauncherApplication::~LauncherApplication() = default;

int LauncherApplication::exec(const QStringList &processArguments) {
    arguments = processArguments;
    QApplication::setApplicationName(QStringLiteral("vantamere"));

    // The options were judged before the application object was made.
    const QList<OpenRequests::Request> operands =
        ArgumentAnswers::read(arguments, QDir::currentPath());
    const LauncherArguments::Parsed options = LauncherArguments::parse(arguments.mid(1));
    profile = options.profile;
    play = options.play;
    if (const std::optional<QString> folder =
            ArgumentAnswers::gameFolder(arguments, QDir::currentPath()))
        GameFolderPlaces::setOption(*folder);

    requests = std::make_unique<OpenRequests>();
    switch (requests->claim(operands)) {
        case OpenRequests::Role::HandedOver:
            // Only documents and addresses are handed over; the running launcher keeps its
            // own profile.
            if (profile || play)
                ArgumentAnswers::warn(arguments, "ProfileNotHandedOverMesg", QString());
            return 0;
        case OpenRequests::Role::Failed:
            return 1;
        case OpenRequests::Role::First:
            break;
    }

    // Qt's painter hands the rows of a large fill to the global pool and waits for them: for a
    // window this size five threads started for a few hundred microseconds of work. One does it
    // (nothing of ours uses the pool).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    translations = std::make_unique<Translations>(Bundle::main());
    // The installed desktop entry is named after the bundle's identifier; the desktop matches
    // the window to it (icon, startup notification) by that name.
    QGuiApplication::setDesktopFileName(
        Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")).toString());
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(Bundle::main().imageNamed(QStringLiteral("NSApplicationIcon")))));
    // Caught from here on; what arrives during start-up is acted on once the event loop runs.
    terminationSignals = std::make_unique<TerminationSignals>();

    controller = std::make_unique<Launcher>(WindowDescription::loadFirstPage(), services);
    Launcher *launcher = controller.get();
    QApplication::setQuitOnLastWindowClosed(
        launcher->applicationShouldTerminateAfterLastWindowClosed());
    launcher->setOpenRequests(requests.get());
    // The window appears with its toolbar and first page; the other pages are built and what
    // they show filled in once it has been painted, and launching finishes after that.
    launcher->awakeWindow();
    connect(qApp, &QCoreApplication::aboutToQuit, launcher, &Launcher::applicationWillTerminate);
    // A signal ends the launcher the way closing its window does: the event loop ends and
    // applicationWillTerminate stops the server.
    connect(
        terminationSignals.get(), &TerminationSignals::received, launcher,
        [launcher] { launcher->services().terminate(); }, Qt::QueuedConnection);
    connect(requests.get(), &OpenRequests::activationRequested, launcher,
            [launcher](const QString &token) {
                launcher->mainWindow()->show();
                launcher->mainWindow()->raise();
                WindowActivation::activate(launcher->mainWindow()->windowHandle(), token,
                                           QGuiApplication::platformName());
            });

    // Its class named before it is first mapped, when window managers read it.
    launcher->mainWindow()->winId();
    WindowClass::apply(launcher->mainWindow()->windowHandle(), QGuiApplication::desktopFileName());
    launcher->mainWindow()->show();
    FirstPaint::then(launcher->mainWindow(), [this] {
        controller->buildLaterPages();
        controller->awakeSettings();
        chooseProfile();
        finishLaunching();
    });
    const int code = QApplication::exec();
    // The controller's window goes before the application does.
    controller.reset();
    // The last change made is on disk before the process ends.
    Preferences::standard().waitForWrites();
    return code;
}

void LauncherApplication::finishLaunching() {
    controller->applicationDidFinishLaunching();
    requests->launchingFinished();
    playAtOnce();
    emit launched();
}

void LauncherApplication::chooseProfile() {
    ProfilesPanel *panel = controller->profilesPanel();
    if (!profile || (panel && panel->choose(*profile)))
        return;
    ArgumentAnswers::warn(arguments, "NoSuchProfileMesg", *profile);
    play = false;
}

void LauncherApplication::playAtOnce() {
    if (!std::exchange(play, false))
        return;
    // Play with a server's "-d" among the advanced options would start a server, which --play
    // is not for.
    if (controller->gameStart(controller->clientArguments(std::nullopt)).kind ==
        GameStart::Kind::Server) {
        ArgumentAnswers::warn(arguments, "PlayServerMesg", QString());
        return;
    }
    controller->playFile(std::nullopt);
}
