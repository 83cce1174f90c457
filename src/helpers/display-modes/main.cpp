// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the mode sizes of every display SDL's video subsystem knows, one display a line, each
// mode as "<width>x<height>" in SDL's order, separated by blanks. Exits 0 with the list, 3 when SDL
// has no real display to offer (a stand-in driver, or video cannot start), 1 on a write error.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace {

constexpr int noRealDisplay = 3;

bool isRealDriver(const char *name) {
    if (!name)
        return false;
    for (const char *stub : {"dummy", "evdev", "offscreen"})
        if (std::strcmp(name, stub) == 0)
            return false;
    return true;
}

}  // namespace

int main() {
    // Only asked: the screen saver and the process's signals stay the desktop's and the caller's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "display-modes: %s\n", SDL_GetError());
        SDL_Quit();
        return noRealDisplay;
    }
    const int displays = SDL_GetNumVideoDisplays();
    if (!isRealDriver(SDL_GetCurrentVideoDriver()) || displays <= 0) {
        SDL_Quit();
        return noRealDisplay;
    }
    for (int d = 0; d < displays; ++d) {
        const int count = SDL_GetNumDisplayModes(d);
        for (int m = 0, written = 0; m < count; ++m) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(d, m, &mode) != 0)
                continue;
            std::printf(written++ ? " %dx%d" : "%dx%d", mode.w, mode.h);
        }
        std::putchar('\n');
    }
    SDL_Quit();
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
