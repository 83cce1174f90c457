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

class QAction;
class QComboBox;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QWidget;

class Alerts;
class ConsoleView;
class DisplayList;
class ListModel;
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
// outlets, and wires the concerns (command lines, processes, configuration, maps, resolutions,
// pages) to them. The concerns' logic lives in units of their own under core/ and platform/.
class Launcher : public QObject {
    Q_OBJECT
  public:
    explicit Launcher(WindowDescription description, LauncherServices services = {},
                      QObject *parent = nullptr);
    ~Launcher() override;

    // --- Game locations -------------------------------------------------------------------
    // The game folder: "vantamere" beside the launcher's bundle.
    static QString cwd();
    // The user folder, or none when the user's data folder cannot be found.
    static std::optional<QString> userdir();
    // Whether the user folder is in use (the "userdir" preference).
    static bool hasUserdir();

    // --- Command lines (LauncherCommandLines.cpp) -----------------------------------------
    bool playFile(const std::optional<QString> &request);
    Q_INVOKABLE void playAction(QObject *sender);
    Q_INVOKABLE void playRpg(QObject *sender);
    Q_INVOKABLE void multiplayerAction(QObject *sender);
    // A game address opened from the desktop (vantamere://host[:port]).
    void getUrl(const QString &address);

    // --- Game and server processes (LauncherProcesses.cpp) --------------------------------
    bool launchGame(const QStringList &arguments);
    void killServer();
    void applicationWillTerminate();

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
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void observeValueForKeyPath(const QString &keyPath);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    Q_INVOKABLE void showForum(QObject *sender);

    // --- Toolbar and pages (LauncherToolBar.cpp) ------------------------------------------
    void initToolBar();
    Q_INVOKABLE void switchViews(QObject *sender);
    QAction *toolbarItemForItemIdentifier(const QString &identifier) const;
    QStringList toolbarAllowedItemIdentifiers() const;
    QStringList toolbarDefaultItemIdentifiers() const;
    QStringList toolbarSelectableItemIdentifiers() const;
    Q_INVOKABLE void helpAction(QObject *sender);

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

    const LauncherServices &services() const { return svc; }

  private:
    WindowDescription description;
    LauncherServices svc;

    // --- Processes (LauncherProcesses.cpp) ---

    // --- Maps (LauncherMaps.cpp) ---

    // --- Toolbar (LauncherToolBar.cpp) ---

    // --- Life cycle (Launcher.cpp) ---
};
