// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/CommandDisplays.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QShortcut>

#include <unistd.h>

#include "core/launch/GameFolderSearch.h"
#include "core/launch/ShellCommand.h"
#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/FileLook.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/ParagraphView.h"
#include "platform/widgets/WindowBinder.h"

namespace {

// Pasted without the variable set, the shell stops with its name instead of starting a server
// that anyone may join.
const QString passwordVariable = QStringLiteral("VANTAMERE_SERVER_PASSWORD");

void fit(ParagraphView *display) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A command is read character by character: no ligatures nor kerning, and the lines laid
    // out again at a change skip the shaper wherever the script does not need it.
    fixed.setStyleStrategy(QFont::PreferNoShaping);
    display->setFont(fixed);
    // Four lines: a usual command whole, a long one scrolled.
    const int margins = 2 * ParagraphView::margin + 2 * display->frameWidth();
    display->setFixedHeight(4 * QFontMetrics(fixed).lineSpacing() + margins);
}

void copy(const QString &text) {
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

}  // namespace

CommandDisplays::CommandDisplays(Sources s, QObject *parent)
    : QObject(parent), sources(std::move(s)) {}

void CommandDisplays::attach(const WindowBinder &binder, QWidget *mainPage, QWidget *serverPage) {
    setDisplay(client, binder.outlet<ParagraphView>(QStringLiteral("commandDisplay")), mainPage,
               &CommandDisplays::copyClientCommand);
    setDisplay(server, binder.outlet<ParagraphView>(QStringLiteral("serverCommandDisplay")),
               serverPage, &CommandDisplays::copyServerCommand);
}

void CommandDisplays::setDisplay(Shown &shown, ParagraphView *display, QWidget *page,
                                 void (CommandDisplays::*copyAction)()) {
    if (!display || shown.display == display)
        return;
    shown = {display, std::nullopt};
    // Sized as it is built, before its page is measured for the window.
    fit(display);
    if (page) {
        // Active while the page is the one in the window.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), page);
        connect(shortcut, &QShortcut::activated, this, copyAction);
    }
    if (following)
        refresh();
}

void CommandDisplays::follow(Preferences &preferences, WindowBinder *binder,
                             QComboBox *resolutions) {
    if (std::exchange(following, true))
        return;
    connect(&preferences, &Preferences::changed, this, &CommandDisplays::refresh);
    if (binder)
        connect(binder, &WindowBinder::edited, this, &CommandDisplays::refresh);
    if (resolutions)
        connect(resolutions, &QComboBox::currentIndexChanged, this, &CommandDisplays::refresh);
    refresh();
}

CommandDisplays::Game CommandDisplays::game() {
    Game game;
    game.folder = sources.gameFolder();
    game.program = executables.executablePath(GameFolderSearch::gameBundle(game.folder));
    return game;
}

CommandDisplays::Inputs CommandDisplays::clientInputs(const Game &game) {
    // Advanced options holding "-d" make Play start a server, whose password is not among them.
    return {GameStart::describe(game.folder, game.program, sources.clientArguments(), environ,
                                sources.clientExtras()),
            {}};
}

CommandDisplays::Inputs CommandDisplays::serverInputs(const Game &game) {
    const GameArguments::ServerSettings settings = sources.serverSettings();
    QHash<QString, QString> written;
    if (!settings.password.isEmpty())
        written.insert(QStringLiteral("-p") + settings.password,
                       QStringLiteral("-p\"${%1:?}\"").arg(passwordVariable));
    return {
        GameStart::describe(game.folder, game.program, GameArguments::server(settings), environ),
        written};
}

QString CommandDisplays::clientCommand() {
    const Inputs inputs = clientInputs(game());
    return ShellCommand::text(inputs.start, inputs.written);
}

QString CommandDisplays::serverCommand() {
    const Inputs inputs = serverInputs(game());
    return ShellCommand::text(inputs.start, inputs.written);
}

void CommandDisplays::copyClientCommand() {
    copy(clientCommand());
}

void CommandDisplays::copyServerCommand() {
    copy(serverCommand());
}

void CommandDisplays::refresh() {
    if (!client.display && !server.display)
        return;
    // One look at the game folder, its executable and the user folder serves both displays.
    const FileLook look;
    const Game now = game();
    if (client.display)
        show(client, clientInputs(now));
    if (server.display)
        show(server, serverInputs(now));
}

void CommandDisplays::show(Shown &shown, const Inputs &inputs) {
    if (shown.inputs == inputs)
        return;
    shown.inputs = inputs;
    const QString text = ShellCommand::text(inputs.start, inputs.written);
    // The display lays out and paints again only the lines the change reaches.
    shown.display->setPlainText(text.isEmpty() ? expand(Bundle::main().localizedString(
                                                     QStringLiteral("CommandMissingMesg")))
                                               : text);
}
