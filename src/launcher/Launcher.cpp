// SPDX-License-Identifier: GPL-3.0-or-later
#include "Launcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "console/ConsoleView.h"
#include "console/ServerConsole.h"
#include "core/documents/WebAddress.h"
#include "core/launch/ClientLaunch.h"
#include "core/pages/ApplicationImages.h"
#include "core/server/ServerRun.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/StartUpSettings.h"
#include "core/settings/UserFolderMode.h"
#include "documents/JoinedServers.h"
#include "documents/MisplacedFileAlert.h"
#include "gamefolder/GameFolderChooser.h"
#include "gamefolder/GameFolderPlaces.h"
#include "pages/PageSwitcher.h"
#include "pages/WindowPalette.h"
#include "platform/bundle/Bundle.h"
#include "platform/desktop/OpenRequests.h"
#include "platform/desktop/SdlDisplayList.h"
#include "platform/desktop/Workspace.h"
#include "platform/lists/ListModel.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/StateFolder.h"
#include "platform/storage/UserAccount.h"
#include "platform/storage/UserFolder.h"
#include "platform/widgets/Alerts.h"
#include "platform/widgets/WindowBinder.h"
#include "play/AfterPlay.h"
#include "play/AfterPlayControls.h"
#include "play/ClientStarter.h"
#include "play/CommandDisplays.h"
#include "play/EditedSettings.h"
#include "play/GameStatusPanel.h"
#include "play/LauncherTray.h"
#include "profiles/ProfilesPanel.h"
#include "settings/PreferencesWriteNotice.h"
#include "settings/ScreenSizes.h"

// Builds the launcher's controller and runs its start-up. The constructor fills in missing
// services, binds the pages built so far, makes the objects that own each concern and connects
// their signals. Start-up then goes through awakeFromNib: the window and its first page, the pages
// left for later, and last the settings, maps and screen sizes. The outlet pointers are shared by
// all these steps and are taken again when more pages are bound. Changes of preferences and
// requests from the desktop are listened to only from awakeSettings on.
Launcher::Launcher(WindowDescription d, LauncherServices services, QObject *parent)
    : QObject(parent), description(std::move(d)), svc(std::move(services)) {
    if (!svc.workspace)
        svc.workspace = std::make_shared<Workspace>();
    if (!svc.alerts)
        svc.alerts = std::make_shared<Alerts>();
    // Like the other services, the real display list stands in when none was handed in.
    if (!svc.displays)
        svc.displays = std::make_shared<SdlDisplayList>();
    if (!svc.terminate)
        svc.terminate = [] { QCoreApplication::quit(); };

    clients = new ClientLaunch(StateFolder::clientLogs(), this);
    serverConsole = new ServerConsole(svc.workspace, this);
    connect(serverConsole, &ServerConsole::outputEnded, this, &Launcher::serverDataAvailable);
    binder = new WindowBinder(this, Preferences::standard(), Bundle::main(),
                              PreferenceKeys::types(), this);
    binder->bind(description.roots());
    edited = std::make_unique<EditedSettings>(*binder);
    window = description.window.get();
    pages = new PageSwitcher(
        window, [this](int tag) { return description.page(tag); }, this);
    makeCommandDisplays();
    // What is played is what the pop-up shows, never a size it has not offered yet.
    screenSizes = new ScreenSizes(window, svc.displays, this);
    connect(screenSizes, &ScreenSizes::play, this, &Launcher::playFile);
    // takeOutlets uses edited, screenSizes, commandDisplays and serverConsole without checking
    // them, so all four have to exist by this point.
    takeOutlets();
    // The built pages are passed as a function, not a list, because buildLaterPages can add to
    // them after this.
    afterPlay = new AfterPlayControls(
        window, clients, binder->outlet<GameStatusPanel>(QStringLiteral("gameStatus")),
        svc.workspace, [this] { return description.builtPages(); }, this);
    connect(serverConsole, &ServerConsole::serverEnded, afterPlay->afterPlay(),
            &AfterPlay::serverEnded);
    // A start asked for on another page, or handed over, is refused on the Main page, where the
    // line saying so and Stop Game are.
    connect(afterPlay->afterPlay(), &AfterPlay::startRefused, pages,
            [this] { pages->bringIntoView(1); });
    // Reads openRequests when it is called, not now: setOpenRequests can only run after this
    // constructor. The requests are closed before the application is asked to quit.
    auto endLauncher = [this] {
        if (openRequests)
            openRequests->close();
        svc.terminate();
    };
    // Gets references to clients and After Play. As a member it is destroyed before the QObject
    // base deletes this object's children, so it goes before clients does.
    clientStarter = std::make_unique<ClientStarter>(*clients, *afterPlay->afterPlay(), svc.alerts,
                                                    window, endLauncher);
    gameFolders = new GameFolderChooser(window, svc.alerts, this);
    joined = new JoinedServers(
        window, [this](const QString &address) { getUrl(address); }, this);
    fileAlert = new MisplacedFileAlert(
        window, svc.alerts, [this](int returnCode) { openPackageFolder(returnCode); }, this);
}

// Runs in the constructor and again after later pages are bound, so whatever it calls must bear a
// second call. The description needs five page entries even while some pages are not built; an
// outlet on such a page may be null until the second run.
void Launcher::takeOutlets() {
    view1 = description.pages[0].get();
    view2 = description.pages[1].get();
    view3 = description.pages[2].get();
    view4 = description.pages[3].get();
    view5 = description.pages[4].get();
    prog = binder->outlet<QProgressBar>(QStringLiteral("prog"));
    maps = binder->listModel(QStringLiteral("maps"));
    keys = binder->listModel(QStringLiteral("keys"));
    resolutions = binder->outlet<QComboBox>(QStringLiteral("resolutions"));
    edited->setResolutions(resolutions);
    screenSizes->setPopup(resolutions);
    multiplayer = binder->outlet<QPushButton>(QStringLiteral("multiplayer"));
    commandDisplays->attach(*binder, view1, view4);
    console = binder->outlet<ConsoleView>(QStringLiteral("console"));
    serverConsole->attach(console, view4, *binder);
}

// Does nothing when no page was left to build, so it can be called again. The new pages are bound
// before the outlets are taken, since outlets are looked up through the binder.
void Launcher::buildLaterPages() {
    const QList<QWidget *> built = description.buildLater();
    if (built.isEmpty())
        return;
    binder->bind(built);
    takeOutlets();
    pages->recordDesignedSizes();
}

Launcher::~Launcher() {
    // A sheet closed with the window is no answer to act on.
    delete gameFolders;
    // Both are children of this object. Left to the QObject base they would be deleted only after
    // the members, and so after the description that holds the window.
    delete fileAlert;
}

QString Launcher::cwd() {
    return GameFolderPlaces::inUse();
}

std::optional<QString> Launcher::userdir() {
    return UserFolder::path();
}

bool Launcher::hasUserdir() {
    return UserFolderMode::isOn(Preferences::standard());
}

void Launcher::awakeFromNib() {
    awakeWindow();
    buildLaterPages();
    // Comes last because it fills outlets: with keys still null, the key bindings would be left
    // out without a word.
    awakeSettings();
}

void Launcher::awakeWindow() {
    ApplicationImages::makeMissingImages(Bundle::main());
    // The first page is whole before the toolbar shows it, which measures it.
    if (view1 && !profiles)
        profiles = new ProfilesPanel(view1, resolutions, Preferences::standard(), svc.alerts,
                                     window, this);
    // The panel is null when there is no first page, and null is then what is handed on.
    edited->setProfiles(profiles);
    initToolBar();
    new WindowPalette(window, this);
}

void Launcher::awakeSettings() {
    Preferences &prefs = Preferences::standard();
    const StartUpSettings::Settled settled =
        StartUpSettings::settle(prefs, Bundle::main(), cwd(), userdir(), UserAccount::loginName());
    fileRoles = settled.fileRoles;
    if (keys)
        keys->addObjects(settled.keyBindings);

    initMaps();
    screenSizes->start();
    // -1 stands for no running server; the tray's serverRunning below tests for it.
    server = -1;

    // Connected after the file roles and maps are set up, so a file opened from the desktop does
    // not meet an empty role table.
    if (openRequests) {
        connect(openRequests, &OpenRequests::fileOpened, this,
                [this](const QString &path) { applicationOpenFile(path); });
        connect(openRequests, &OpenRequests::addressOpened, this, &Launcher::getUrl);
    }

    // Only now, after the user folder switch of the settings above, so that the switch starts no
    // second scan.
    connect(&prefs, &Preferences::changed, this, &Launcher::observeValueForKeyPath);
    setUpCommandDisplays();
    PreferencesWriteNotice::alerting(prefs, svc.alerts, window, this);
    gameFolders->followFolderInUse(view1);
    LauncherTray::Operations tray;
    tray.play = [this] { playAction(nullptr); };
    tray.toggleServer = [this] { multiplayerAction(nullptr); };
    // Reads the field at each call, so the tray follows the server: process id 4321 gives true, -1
    // gives false.
    tray.serverRunning = [this] { return server != -1; };
    tray.quit = [this] { svc.terminate(); };
    afterPlay->setUpTray(tray, profiles, binder->outlet<QCheckBox>(QStringLiteral("showInTray")));
}

void Launcher::applicationDidFinishLaunching() {
    // Only a folder that holds the game counts: an empty one would fail at Play.
    if (!GameFolderPlaces::found())
        gameFolders->showMissingGameAlert();
}

// Called for every changed preference, but only the two that decide the folders lead to a new map
// scan; a change of the player's name, say, does not.
void Launcher::observeValueForKeyPath(const QString &keyPath) {
    if (keyPath == PreferenceKeys::userdir.name || keyPath == PreferenceKeys::gameFolder.name)
        initMaps();
}

// When the strings table's text is no web address, nothing is opened.
void Launcher::showForum(QObject *) {
    if (const auto url = WebAddress::fromText(Bundle::main().localizedString("forumURL")))
        svc.workspace->openUrl(*url);
}

// Not owned: the guarded pointer turns null when the object is deleted. One set after
// awakeSettings would still be closed at the end, but its signals would not be connected.
void Launcher::setOpenRequests(OpenRequests *requests) {
    openRequests = requests;
}
