// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

#include "WindowDescription.h"
#include "core/launch/GameStart.h"

class AfterPlayControls;
class Alerts;
class ClientLaunch;
class ClientStarter;
class CommandDisplays;
class ConsoleView;
class DisplayList;
class EditedSettings;
class GameFolderChooser;
class JoinedServers;
class ListModel;
class MapCatalogue;
class MisplacedFileAlert;
class OpenRequests;
class PageSwitcher;
class ProfilesPanel;
class QAction;
class QComboBox;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QWidget;
class ScreenSizes;
class ServerConsole;
class ServerRun;
class WindowBinder;
class Workspace;

// The services the controller reaches the desktop through. Tests hand in fakes; an empty member
// takes the real service.
struct LauncherServices {
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<Alerts> alerts;
    std::shared_ptr<DisplayList> displays;
    // Asks the application to quit (the event loop ends, then applicationWillTerminate runs).
    std::function<void()> terminate;
};

// The launcher's one controller. It owns the window built from the window description, holds its
// outlets, and wires the concerns' owners (game folder, play requests, client and server starts,
// After Play, console, maps, resolutions, pages) to them and to each other.
class Launcher : public QObject {
    Q_OBJECT
  public:
    explicit Launcher(WindowDescription description, LauncherServices services = {},
                      QObject *parent = nullptr);
    ~Launcher() override;

    // --- Game locations (Launcher.cpp) ----------------------------------------------------
    // The game folder: the first place that holds the game, else "vantamere" beside the bundle;
    // the user folder (none without a data folder); whether it is in use ("userdir").
    static QString cwd();
    static std::optional<QString> userdir();
    static bool hasUserdir();

    // --- Play requests and their game arguments (LauncherRequests.cpp) ---------------------
    bool playFile(const std::optional<QString> &request);
    Q_INVOKABLE void playAction(QObject *sender);
    Q_INVOKABLE void playRpg(QObject *sender);
    Q_INVOKABLE void multiplayerAction(QObject *sender);
    // A game address opened from the desktop (vantamere://host[:port]).
    void getUrl(const QString &address);
    // The vectors a request would be given now. A text being typed counts as the request's own
    // first step would commit it.
    QStringList clientArguments(const std::optional<QString> &request) const;
    QStringList serverArguments() const;
    // Chooses the profile (ignoring case) and plays with it; false when there is no such profile
    // or nothing was started.
    bool playProfile(const QString &name);
    // The Main page's profiles (names, choosing one); null before awakeWindow.
    ProfilesPanel *profilesPanel() const { return profiles; }

    // --- The commands shown and the servers joined (LauncherCommandShown.cpp) -------------
    // Copy the command Play would run, or the server's, as a shell command (CommandDisplays).
    Q_INVOKABLE void copyCommand(QObject *sender);
    Q_INVOKABLE void copyServerCommand(QObject *sender);
    // Opens the dialog that joins a server by its address or from the recent ones.
    Q_INVOKABLE void joinAction(QObject *sender);

    // --- Game and server processes (LauncherProcesses.cpp) --------------------------------
    bool launchGame(const QStringList &arguments);
    // How `arguments` would be started now: client or server, program, environment, folder.
    GameStart gameStart(const QStringList &arguments) const;
    void killServer();
    void applicationWillTerminate();
    // The console's Open Log, and Open Game Log of After Play.
    Q_INVOKABLE void openLog(QObject *sender);
    Q_INVOKABLE void openGameLog(QObject *sender);

    // --- Game settings (LauncherSettings.cpp) ---------------------------------------------
    QHash<QString, QString> readConfigFiles();
    QVariantList getKeys(const QHash<QString, QString> &settings);
    void initResolutions();
    void addResolutionsForDisplay(quint32 display);

    // --- Maps and demos (LauncherMaps.cpp) ------------------------------------------------
    void initMaps();
    Q_INVOKABLE void playMap(QObject *sender);

    // --- Documents opened from the desktop (LauncherDocuments.cpp) ------------------------
    bool applicationOpenFile(const QString &file);
    void openPackageFolder(int returnCode);
    Q_INVOKABLE void openUserdir(QObject *sender);

    // --- Start-up and life cycle (Launcher.cpp) -------------------------------------------
    // The start-up sequence: awakeWindow, then awakeSettings. The window can be shown between
    // the two halves: the first gives it its toolbar and page, the second everything it shows.
    void awakeFromNib();
    void awakeWindow();
    void awakeSettings();
    // Builds and binds the pages the description left for later (none when it has them all).
    // Before awakeSettings, which fills them; a switch to such a page builds them at once.
    void buildLaterPages();
    void applicationDidFinishLaunching();
    void observeValueForKeyPath(const QString &keyPath);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    Q_INVOKABLE void showForum(QObject *sender);
    // Where documents and game addresses opened from the desktop come from; set before
    // awakeFromNib, which starts listening to it. None in tests that call the handlers directly.
    void setOpenRequests(OpenRequests *requests);

    // --- Toolbar and pages (LauncherToolBar.cpp) ------------------------------------------
    void initToolBar();
    Q_INVOKABLE void switchViews(QObject *sender);
    QAction *toolbarItemForItemIdentifier(const QString &identifier) const;
    QStringList toolbarAllowedItemIdentifiers() const;
    QStringList toolbarDefaultItemIdentifiers() const;
    QStringList toolbarSelectableItemIdentifiers() const;
    Q_INVOKABLE void helpAction(QObject *sender);

    // The window, for the program around the controller to show and bring forward.
    QMainWindow *mainWindow() const { return window; }
    // The running server's process id, -1 when none runs.
    pid_t serverProcess() const { return server; }
    // The file-role table start-up builds; a controller used without start-up is handed one.
    const QHash<QString, QString> &fileRoleTable() const { return fileRoles; }
    void setFileRoleTable(QHash<QString, QString> table) { fileRoles = std::move(table); }

    // For those outside; the controller's own operations use `svc`.
    const LauncherServices &services() const { return svc; }

  private:
    // --- Outlets, connected from the window description -----------------------------------
    QMainWindow *window = nullptr;
    QWidget *view1 = nullptr;
    QWidget *view2 = nullptr;
    QWidget *view3 = nullptr;
    QWidget *view4 = nullptr;
    QWidget *view5 = nullptr;
    QProgressBar *prog = nullptr;
    ListModel *maps = nullptr;
    ListModel *keys = nullptr;
    QComboBox *resolutions = nullptr;
    QPushButton *multiplayer = nullptr;
    ConsoleView *console = nullptr;

    // --- Fields -----------------------------------------------------------------------------
    QHash<QString, QAction *> toolBarItems;
    pid_t server = -1;
    QHash<QString, QString> fileRoles;

    // Before the description: the window's end may still ask for the settings as they stand.
    std::unique_ptr<EditedSettings> edited;
    std::unique_ptr<ClientStarter> clientStarter;
    WindowDescription description;
    LauncherServices svc;
    WindowBinder *binder = nullptr;
    QPointer<OpenRequests> openRequests;

    // --- The concerns' owners, made with the controller or as noted -----------------------
    ClientLaunch *clients = nullptr;
    ServerConsole *serverConsole = nullptr;
    AfterPlayControls *afterPlay = nullptr;
    ScreenSizes *screenSizes = nullptr;
    GameFolderChooser *gameFolders = nullptr;
    MisplacedFileAlert *fileAlert = nullptr;
    PageSwitcher *pages = nullptr;
    ProfilesPanel *profiles = nullptr;  // awakeWindow
    MapCatalogue *catalogue = nullptr;  // the first scan

    // Takes the outlets found below the roots bound so far.
    void takeOutlets();

    // --- Commands shown, servers joined, drops (LauncherCommandShown.cpp) ---
    void makeCommandDisplays();
    void setUpCommandDisplays();
    CommandDisplays *commandDisplays = nullptr;
    JoinedServers *joined = nullptr;

    // --- Processes (LauncherProcesses.cpp) ---
    // The output of `reader` has ended (its text goes to the console directly).
    void serverDataAvailable(ServerRun *reader);
    bool startServer(const GameStart &start);
};
