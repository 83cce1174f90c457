#include "Launcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include "ConsoleView.h"
#include "core/ApplicationImages.h"
#include "core/Extras.h"
#include "core/PreferenceKeys.h"
#include "platform/Bundle.h"
#include "platform/ListModel.h"
#include "platform/Preferences.h"
#include "platform/UserFolder.h"
#include "platform/Workspace.h"
#include "platform/widgets/Alerts.h"
#include "platform/widgets/WindowBinder.h"

namespace {

QHash<QString, WindowBinder::PreferenceType> binderTypes() {
    QHash<QString, WindowBinder::PreferenceType> out;
    const auto &types = PreferenceKeys::types();
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        switch (it.value()) {
            case PreferenceKeys::Type::Integer:
                out.insert(it.key(), WindowBinder::PreferenceType::Integer);
                break;
            case PreferenceKeys::Type::Boolean:
                out.insert(it.key(), WindowBinder::PreferenceType::Boolean);
                break;
            case PreferenceKeys::Type::Text:
                out.insert(it.key(), WindowBinder::PreferenceType::Text);
                break;
        }
    }
    return out;
}

}  // namespace

Launcher::Launcher(WindowDescription d, LauncherServices services, QObject *parent)
    : QObject(parent), description(std::move(d)), svc(std::move(services)) {
    if (!svc.workspace)
        svc.workspace = std::make_shared<Workspace>();
    if (!svc.alerts)
        svc.alerts = std::make_shared<Alerts>();
    if (!svc.terminate)
        svc.terminate = [] { QCoreApplication::quit(); };

    auto *binder = new WindowBinder(this, Preferences::standard(), binderTypes(), this);
    binder->bind(description.roots());

    window = description.window.get();
    view1 = description.pages[0].get();
    view2 = description.pages[1].get();
    view3 = description.pages[2].get();
    view4 = description.pages[3].get();
    view5 = description.pages[4].get();
    prog = binder->outlet<QProgressBar>(QStringLiteral("prog"));
    maps = binder->listModel(QStringLiteral("maps"));
    keys = binder->listModel(QStringLiteral("keys"));
    resolutions = binder->outlet<QComboBox>(QStringLiteral("resolutions"));
    multiplayer = binder->outlet<QPushButton>(QStringLiteral("multiplayer"));
    console = binder->outlet<ConsoleView>(QStringLiteral("console"));
}

Launcher::~Launcher() {
    // The page on show belongs to the window; hand it back to the description, which owns them all.
    if (window)
        window->takeCentralWidget();
}

QString Launcher::cwd() {
    const QString bundle = Bundle::main().bundlePath();
    return QFileInfo(bundle).path() + QStringLiteral("/") + QLatin1String(productName);
}

std::optional<QString> Launcher::userdir() {
    return UserFolder::path();
}

bool Launcher::hasUserdir() {
    return Preferences::standard().boolForKey(QStringLiteral("userdir"));
}

void Launcher::awakeFromNib() {
    ApplicationImages::makeMissingImages(Bundle::main());
    initToolBar();
    window->setStyleSheet(QString());  // background colour: see life-cycle work
    // file-role table, version check: see life-cycle work
    const QHash<QString, QString> settings = readConfigFiles();
    if (keys)
        keys->addObjects(getKeys(settings));
    // default player name, user folder switch: see life-cycle work
    initMaps();
    initResolutions();
    server = -1;
    connect(&Preferences::standard(), &Preferences::changed, this,
            &Launcher::observeValueForKeyPath);
}

void Launcher::applicationDidFinishLaunching() {}

void Launcher::observeValueForKeyPath(const QString &keyPath) {
    if (keyPath == QLatin1String("userdir"))
        initMaps();
}

void Launcher::showForum(QObject *) {}
