// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/launch/GameArguments.h"
#include "core/launch/GameStart.h"
#include "platform/bundle/ExecutableCache.h"

class ParagraphView;
class QComboBox;
class QWidget;
class Preferences;
class WindowBinder;

// The two read-only displays of what Play and the server's Start would run, written as shell
// commands, and their copy actions. Owns the displays' look and their text; the settings come
// from the controller's sources, asked each time a setting or an edit may have changed them.
class CommandDisplays : public QObject {
    Q_OBJECT
  public:
    // What a command is made of as it stands now: the game folder, the client's arguments and
    // extras, the server's settings (texts being typed included).
    struct Sources {
        std::function<QString()> gameFolder;
        std::function<QStringList()> clientArguments;
        std::function<GameStart::ClientExtras()> clientExtras;
        std::function<GameArguments::ServerSettings()> serverSettings;
    };

    explicit CommandDisplays(Sources sources, QObject *parent = nullptr);

    // The display of Play's command ("commandDisplay", on `mainPage`) and of the server's
    // ("serverCommandDisplay", on `serverPage`), found below the roots `binder` holds, each on
    // the page where its copy shortcut (Ctrl+Shift+C) works. Either may come later than the
    // other, when its page is built; finding the same display again changes nothing.
    void attach(const WindowBinder &binder, QWidget *mainPage, QWidget *serverPage);

    // From now on the displays follow the stored settings, the fields being edited and the size
    // on show in `resolutions` (may be null).
    void follow(Preferences &preferences, WindowBinder *binder, QComboBox *resolutions);

    // The commands as shell text ("" when there is no game to start). The server password is
    // written as a variable to be set, never in the clear.
    QString clientCommand();
    QString serverCommand();
    void copyClientCommand();
    void copyServerCommand();

    // Brings each display whose command changed up to date; one whose inputs are the same is
    // left alone.
    void refresh();

  private:
    // What a command shown is made of: the start, and the words written otherwise than as
    // they are.
    struct Inputs {
        GameStart start;
        QHash<QString, QString> written;
        bool operator==(const Inputs &) const = default;
    };
    struct Shown {
        QPointer<ParagraphView> display;
        std::optional<Inputs> inputs;
    };

    void setDisplay(Shown &shown, ParagraphView *display, QWidget *page,
                    void (CommandDisplays::*copy)());
    // The game folder in use and the executable of its bundle, looked up once for both
    // commands.
    struct Game {
        QString folder;
        std::optional<QString> program;
    };
    Game game();
    Inputs clientInputs(const Game &game);
    Inputs serverInputs(const Game &game);
    void show(Shown &shown, const Inputs &inputs);

    Sources sources;
    // The game's executable is looked up again only when its bundle changes.
    ExecutableCache executables;
    Shown client, server;
    bool following = false;
};
