// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A temporary home for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_STATE_HOME point
// inside it, the preference store and the main bundle are pointed at files inside it, and a copy
// of the stand-in game can be laid out as the game folder beside a copy of the launcher's bundle.
class TestHome {
  public:
    TestHome();
    ~TestHome();

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    // <home>/Launcher.app: a copy of the built bundle's Info.plist and resources, made main().
    QString bundlePath() const { return path() + QStringLiteral("/apps/Launcher.app"); }
    // <home>/apps/vantamere: the game folder beside the bundle (not created until asked).
    QString gameFolder() const { return path() + QStringLiteral("/apps/vantamere"); }
    // <home>/data/vantamere: the user folder (its parent, the data folder, exists).
    QString userFolder() const { return path() + QStringLiteral("/data/vantamere"); }
    // <home>/state/vantamere: the launcher's own state (logs, command history; not created).
    QString stateFolder() const { return path() + QStringLiteral("/state/vantamere"); }
    QString preferencesFile() const {
        return path() + QStringLiteral("/config/vantamere/launcher.ini");
    }

    // Creates the game folder with a copy of the stand-in game in it.
    void installGame();

  private:
    QTemporaryDir dir;
    QByteArray savedHome, savedConfig, savedData, savedState;
};

// Writes `bytes` to a file, making its folders first; true when all of it was written.
bool writeFile(const QString &path, const QByteArray &bytes);

// The processes (zombies aside) whose process group is `group`.
QList<int> processesInGroup(int group);

// Starts this test executable again with `arguments`, as the unprivileged user "nobody": root
// reads and writes whatever the mode bits say, so what a user may not read is tested that way.
// The caller sets the child's environment and working folder first, and waits for it. Where the
// test's own shared libraries lie where that user may not read them, the child finds copies.
void startAsNobody(QProcess &child, const QStringList &arguments = {});

// Copies a file tree; true when every entry was copied.
bool copyTree(const QString &from, const QString &to);
