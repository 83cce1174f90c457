#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Starts a program the launcher does not supervise: exactly the given arguments (the program's
// own path as its name) and environment, in the given working directory. The program runs as a
// grandchild, so it outlives the launcher and is never left as the launcher's zombie. The call
// returns once the program image has been replaced, or with the reason it could not be.
class ClientStart {
  public:
    // `environment` holds "NAME=value" entries and replaces the launcher's own entirely.
    // Returns 0 on success, else the errno value of the step that failed (working directory,
    // fork or exec).
    static int start(const QString &program, const QStringList &arguments,
                     const QList<QByteArray> &environment, const QString &workingDirectory);
};
