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
    return {// display, session and home
            "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE",
            "DBUS_SESSION_BUS_ADDRESS", "HOME",
            // language
            "LANG", "LANGUAGE", "LC_*",
            // where wrappers and the programs a game calls are found
            "PATH",
            // graphics card and driver
            "DRI_PRIME", "__NV_PRIME_RENDER_OFFLOAD", "__NV_PRIME_RENDER_OFFLOAD_PROVIDER",
            "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "__GL_*",
            "VK_ICD_FILENAMES", "VK_DRIVER_FILES", "LIBGL_ALWAYS_SOFTWARE", "MESA_*",
            // audio server
            "PULSE_SERVER", "PULSE_SINK", "PIPEWIRE_*",
            // overlays
            "MANGOHUD*", "ENABLE_VKBASALT", "VKBASALT_CONFIG_FILE"};
}

// Answers for the patterns alone: the game's own two names are not among them and give false.
bool isPassedOn(QByteArrayView name) {
    for (const QByteArray &pattern : passedOn())
        if (matches(pattern, name))
            return true;
    return false;
}

QList<QByteArray> gameOwn() {
    return {"SDL_SINGLEDISPLAY", "SDL_ENABLEAPPEVENTS"};
}

QList<QByteArray> entries(const char *const *environment, const QList<QByteArray> &extra) {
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
    // These are views into the environment's own texts, copied only when chosen, so the
    // environment must not change during the call.
    QList<Variable> variables;
    // A null array counts as an empty environment.
    for (const char *const *entry = environment; entry && *entry; ++entry) {
        const QByteArrayView whole(*entry);
        const QByteArrayView name = nameOf(whole);
        // Only NAME=value entries.
        if (name.size() != whole.size())
            variables.append({whole, name});
    }
    QList<QByteArray> added;
    // With the patterns outside, the result follows the order of passedOn(), and the launcher's
    // order within one pattern.
    for (const QByteArray &pattern : passedOn()) {
        for (const Variable &variable : variables) {
            // The first of a name that stands twice.
            if (!matches(pattern, variable.name) || overridden(variable.name) ||
                added.contains(variable.name))
                continue;
            // Remembering the name makes the first of "LANG=a" and "LANG=b" win, and would also
            // stop a variable that two patterns match from being added twice.
            added.append(variable.name.toByteArray());
            out.append(variable.entry.toByteArray());
        }
    }
    // The game's own entries already stand at the front, so a player's "SDL_SINGLEDISPLAY=0" is
    // dropped and the "=1" holds.
    const QList<QByteArray> own = gameOwn();
    for (const QByteArray &entry : extra) {
        const QByteArrayView name = nameOf(entry);
        if (!own.contains(name.toByteArray()))
            out.append(entry);
    }
    return out;
}

}  // namespace ClientEnvironment
