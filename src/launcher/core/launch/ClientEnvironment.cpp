// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/ClientEnvironment.h"

namespace ClientEnvironment {

namespace {

// Builds the client's environment in three layers: the game's own settings, the launcher's
// variables that match a pattern, then the player's lines. A clash between layers is settled by
// leaving the losing entry out, not by relying on which duplicate a program reads. Names are cut
// at the first '=' and compared with their case.
QByteArrayView nameOf(QByteArrayView entry) {
    const qsizetype eq = entry.indexOf('=');
    return eq < 0 ? entry : entry.first(eq);
}

// "LC_*" matches "LC_ALL" and also "LC_" itself; without a star the whole name must agree, so
// "PATH" does not match "PATHS".
bool matches(const QByteArray &pattern, QByteArrayView name) {
    if (pattern.endsWith('*'))
        return name.startsWith(QByteArrayView(pattern).chopped(1));
    return name == pattern;
}

}  // namespace

QList<QByteArray> passedOn() {
    // Made once: the displays ask at every keystroke, and a copy shares it.
    static const QList<QByteArray> patterns = {
        // display, session and home
        "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE",
        "DBUS_SESSION_BUS_ADDRESS", "HOME",
        // language
        "LANG", "LANGUAGE", "LC_*",
        // where wrappers and the programs a game calls are found
        "PATH",
        // graphics card and driver
        "DRI_PRIME", "__NV_PRIME_RENDER_OFFLOAD", "__NV_PRIME_RENDER_OFFLOAD_PROVIDER",
        "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "__GL_*", "VK_ICD_FILENAMES",
        "VK_DRIVER_FILES", "LIBGL_ALWAYS_SOFTWARE", "MESA_*",
        // audio server
        "PULSE_SERVER", "PULSE_SINK", "PIPEWIRE_*",
        // overlays
        "MANGOHUD*", "ENABLE_VKBASALT", "VKBASALT_CONFIG_FILE"};
    return patterns;
}

// Answers for the patterns alone: the game's own two names are not among them and give false.
bool isPassedOn(QByteArrayView name) {
    for (const QByteArray &pattern : passedOn())
        if (matches(pattern, name))
            return true;
    return false;
}

QList<QByteArray> gameOwn() {
    static const QList<QByteArray> names = {"SDL_SINGLEDISPLAY", "SDL_ENABLEAPPEVENTS"};
    return names;
}

namespace {

QList<QByteArray> made(const char *const *environment, const QList<QByteArray> &extra) {
    QList<QByteArray> out;
    for (const QByteArray &name : gameOwn())
        out.append(name + "=1");
    const auto overridden = [&extra](QByteArrayView name) {
        for (const QByteArray &entry : extra)
            if (nameOf(entry) == name)
                return true;
        return false;
    };
    // Each entry is measured once, not once for every pattern: the displays build this at every
    // keystroke.
    struct Variable {
        QByteArrayView entry, name;
    };
    QList<Variable> variables;
    for (const char *const *entry = environment; entry && *entry; ++entry) {
        const QByteArrayView whole(*entry);
        const QByteArrayView name = nameOf(whole);
        // Only NAME=value entries.
        if (name.size() != whole.size())
            variables.append({whole, name});
    }
    QList<QByteArray> added;
    for (const QByteArray &pattern : passedOn()) {
        for (const Variable &variable : variables) {
            // The first of a name that stands twice.
            if (!matches(pattern, variable.name) || overridden(variable.name) ||
                added.contains(variable.name))
                continue;
            added.append(variable.name.toByteArray());
            out.append(variable.entry.toByteArray());
        }
    }
    for (const QByteArray &entry : extra) {
        const QByteArrayView name = nameOf(entry);
        if (!gameOwn().contains(name))
            out.append(entry);
    }
    return out;
}

// The environment last asked about, entry by entry, with the extras and the answer.
struct Answered {
    QList<QByteArray> environment, extra, entries;
    bool given = false;
};

bool same(const QList<QByteArray> &seen, const char *const *environment) {
    qsizetype i = 0;
    for (const char *const *entry = environment; entry && *entry; ++entry, ++i)
        if (i >= seen.size() || seen[i] != *entry)
            return false;
    return i == seen.size();
}

}  // namespace

QList<QByteArray> entries(const char *const *environment, const QList<QByteArray> &extra) {
    // The displays ask again at every keystroke, mostly of the same environment: comparing it
    // with the one last asked about costs less than matching it against every pattern.
    thread_local Answered last;
    if (last.given && last.extra == extra && same(last.environment, environment))
        return last.entries;
    last.environment.clear();
    for (const char *const *entry = environment; entry && *entry; ++entry)
        last.environment.append(QByteArray(*entry));
    last.extra = extra;
    last.entries = made(environment, extra);
    last.given = true;
    return last.entries;
}

}  // namespace ClientEnvironment
