// SPDX-License-Identifier: GPL-3.0-or-later
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

#include <unistd.h>

#include "Launcher.h"
#include "core/documents/DroppedItems.h"
#include "core/documents/RecentServers.h"
#include "core/launch/ClientLaunch.h"
#include "core/launch/ShellCommand.h"
#include "core/settings/Extras.h"
#include "core/settings/PreferenceKeys.h"
#include "documents/JoinDialog.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/ExecutableCache.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/WindowBinder.h"
#include "platform/widgets/WindowDropTarget.h"

namespace {

// Pasted without the variable set, the shell stops with its name instead of starting a server
// that anyone may join.
const QString passwordVariable = QStringLiteral("VANTAMERE_SERVER_PASSWORD");

void show(QPlainTextEdit *display, const QString &text) {
    if (!display)
        return;
    const QString before = display->toPlainText();
    if (before == text)
        return;
    // Only the words that changed are replaced: setting the whole text again lays out and
    // selects it anew, a cost every keystroke in the name field would pay.
    qsizetype head = 0;
    const qsizetype shorter = qMin(before.size(), text.size());
    while (head < shorter && before[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    // A character beyond the basic plane stays whole.
    if (head > 0 && before[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    QTextCursor cursor(display->document());
    cursor.setPosition(int(head));
    cursor.setPosition(int(before.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(head, text.size() - head - tail));
}

void copy(const QString &text) {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// What a command shown is made of: the start, and the words written otherwise than as they are.
struct ShownInputs {
    GameStart start;
    QHash<QString, QString> written;
    bool operator==(const ShownInputs &) const = default;
};

// The game's executable is looked up again only when its bundle changes, not at every keystroke.
ExecutableCache &executables() {
    static ExecutableCache cache;
    return cache;
}

GameStart shownStart(const QStringList &arguments, const GameStart::ClientExtras &extras = {}) {
    const QString gameFolder = Launcher::cwd();
    return GameStart::describe(
        gameFolder,
        executables().executablePath(gameFolder + u'/' + expand(QStringLiteral(":s.app"))),
        arguments, environ, extras);
}

ShownInputs serverInputs(const GameArguments::ServerSettings &settings) {
    QHash<QString, QString> written;
    if (!settings.password.isEmpty())
        written.insert(QStringLiteral("-p") + settings.password,
                       QStringLiteral("-p\"${%1:?}\"").arg(passwordVariable));
    return {shownStart(GameArguments::server(settings)), written};
}

// The inputs each display shows now; a display whose inputs are unchanged is left alone.
QHash<const QPlainTextEdit *, ShownInputs> &shownInputs() {
    static QHash<const QPlainTextEdit *, ShownInputs> inputs;
    return inputs;
}

void showIfChanged(QPlainTextEdit *display, const ShownInputs &inputs) {
    if (!display)
        return;
    QHash<const QPlainTextEdit *, ShownInputs> &shown = shownInputs();
    const auto known = shown.constFind(display);
    if (known != shown.cend() && *known == inputs)
        return;
    if (known == shown.cend())
        QObject::connect(display, &QObject::destroyed,
                         [display] { shownInputs().remove(display); });
    shown.insert(display, inputs);
    const QString text = ShellCommand::text(inputs.start, inputs.written);
    show(display, text.isEmpty()
                      ? expand(Bundle::main().localizedString(QStringLiteral("CommandMissingMesg")))
                      : text);
}

}  // namespace

QString Launcher::shownCommand() const {
    // Advanced options holding "-d" make Play start a server, whose password is not among them.
    return ShellCommand::text(shownStart(clientArguments(std::nullopt), clientExtras()));
}

QString Launcher::shownServerCommand() const {
    const ShownInputs inputs = serverInputs(serverSettings());
    return ShellCommand::text(inputs.start, inputs.written);
}

void Launcher::fitCommandDisplay(QPlainTextEdit *display) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    display->setFont(fixed);
    // Four lines: a usual command whole, a long one scrolled.
    const int margins = int(2 * display->document()->documentMargin()) + 2 * display->frameWidth();
    display->setFixedHeight(4 * QFontMetrics(fixed).lineSpacing() + margins);
}

void Launcher::setUpCommandDisplays() {
    for (QPlainTextEdit *display : {commandDisplay, serverCommandDisplay}) {
        if (!display)
            continue;
        display->setReadOnly(true);
        // Nothing typed here to take back; the text is replaced in place as the settings change.
        display->setUndoRedoEnabled(false);
        display->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        display->setTabChangesFocus(true);
    }
    const auto copyShortcut = [this](QWidget *page, void (Launcher::*copyAction)(QObject *)) {
        if (!page)
            return;
        // Active while the page is the one in the window.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), page);
        connect(shortcut, &QShortcut::activated, this,
                [this, copyAction] { (this->*copyAction)(nullptr); });
    };
    copyShortcut(view1, &Launcher::copyCommand);
    copyShortcut(view4, &Launcher::copyServerCommand);

    connect(&Preferences::standard(), &Preferences::changed, this, &Launcher::showCommands);
    connect(binder, &WindowBinder::edited, this, &Launcher::showCommands);
    if (resolutions)
        connect(resolutions, &QComboBox::currentIndexChanged, this, &Launcher::showCommands);

    // A drop is taken when it holds something to open; its addresses come as text only when it
    // carries no files or links.
    const auto dropped = [this](const QList<QUrl> &urls, const QString &text) {
        return urls.isEmpty() ? DroppedItems::fromText(text)
                              : DroppedItems::fromUrls(urls, fileRoles);
    };
    if (window)
        new WindowDropTarget(
            window,
            [dropped](const QList<QUrl> &urls, const QString &text) {
                return !dropped(urls, text).isEmpty();
            },
            [this, dropped](const QList<QUrl> &urls, const QString &text) {
                openDropped(dropped(urls, text));
            });
    showCommands();
}

void Launcher::showCommands() {
    showIfChanged(commandDisplay, {shownStart(clientArguments(std::nullopt), clientExtras()), {}});
    showIfChanged(serverCommandDisplay, serverInputs(serverSettings()));
}

void Launcher::copyCommand(QObject *) {
    if (const QString text = shownCommand(); !text.isEmpty())
        copy(text);
}

void Launcher::copyServerCommand(QObject *) {
    if (const QString text = shownServerCommand(); !text.isEmpty())
        copy(text);
}

QStringList Launcher::recentServers() const {
    return RecentServers::fromStored(
        Preferences::standard().objectForKey(PreferenceKeys::recentServers));
}

void Launcher::rememberServer(const QString &address) {
    const std::optional<QString> entry = RecentServers::entryOfAddress(address);
    if (entry)
        Preferences::standard().setObject(PreferenceKeys::recentServers,
                                          RecentServers::withJoined(recentServers(), *entry));
}

void Launcher::forgetServer(const QString &entry) {
    const QStringList left = RecentServers::without(recentServers(), entry);
    if (left.isEmpty())
        Preferences::standard().removeObject(PreferenceKeys::recentServers);
    else
        Preferences::standard().setObject(PreferenceKeys::recentServers, left);
}

void Launcher::joinAction(QObject *) {
    auto *dialog = new JoinDialog(recentServers(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &JoinDialog::removeRequested, this, &Launcher::forgetServer);
    connect(dialog, &JoinDialog::joinRequested, this,
            [this](const QString &entry) { getUrl(RecentServers::address(entry)); });
    dialog->open();
}

void Launcher::openDropped(const QList<DroppedItems::Item> &items) {
    // One by one, as the desktop's documents: the first that starts a client ends the launcher.
    for (const DroppedItems::Item &item : items) {
        if (clients->endingWithClient())
            break;
        if (item.kind == DroppedItems::Item::Kind::File)
            applicationOpenFile(item.text);
        else
            getUrl(item.text);
    }
}
