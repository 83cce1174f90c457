#include "platform/desktop/SdlDisplayList.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstring>

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace {

bool isRealDriver(const char *name) {
    if (!name)
        return false;
    for (const char *stub : {"dummy", "evdev", "offscreen"}) {
        if (std::strcmp(name, stub) == 0)
            return false;
    }
    return true;
}

// The modes of every display SDL knows, or none when SDL has no real display to offer.
std::optional<QList<QList<DisplayMode>>> sdlModes() {
    // The launcher owns the process's signals and the desktop's screen saver; SDL only answers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL keeps some state (hints, a session-bus connection) until SDL_Quit, even with every
    // subsystem closed; nothing else in the launcher uses SDL.
    const auto letGo = [] {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        letGo();
        return std::nullopt;
    }

    std::optional<QList<QList<DisplayMode>>> out;
    const int displays = SDL_GetNumVideoDisplays();
    if (isRealDriver(SDL_GetCurrentVideoDriver()) && displays > 0) {
        out.emplace();
        for (int d = 0; d < displays; ++d) {
            QList<DisplayMode> list;
            const int count = SDL_GetNumDisplayModes(d);
            for (int m = 0; m < count; ++m) {
                SDL_DisplayMode mode;
                if (SDL_GetDisplayMode(d, m, &mode) == 0)
                    list.append(DisplayMode{mode.w, mode.h});
            }
            out->append(list);
        }
    }
    letGo();
    return out;
}

// One mode per screen: its full size in device pixels, which is what a full-screen game gets.
QList<QList<DisplayMode>> qtScreenModes() {
    QList<QList<DisplayMode>> out;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return out;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QSize size = screen->size();
        out.append({DisplayMode{int(std::lround(size.width() * ratio)),
                                int(std::lround(size.height() * ratio))}});
    }
    return out;
}

}  // namespace

void SdlDisplayList::takeSnapshot() {
    if (auto fromSdl = sdlModes())
        modes = std::move(*fromSdl);
    else
        modes = qtScreenModes();
    taken = true;
}

std::optional<QList<quint32>> SdlDisplayList::activeDisplays(int max) {
    takeSnapshot();
    QList<quint32> ids;
    for (int d = 0; d < modes.size() && d < max; ++d)
        ids.append(quint32(d));
    return ids;
}

std::optional<QList<DisplayMode>> SdlDisplayList::availableModes(quint32 display) {
    if (!taken)
        takeSnapshot();
    if (display >= quint32(modes.size()))
        return std::nullopt;
    return modes.at(qsizetype(display));
}
