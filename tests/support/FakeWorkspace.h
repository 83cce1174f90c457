// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/desktop/Workspace.h"

// A workspace that opens nothing and keeps, in order, what it was asked to open: a file or
// folder by its path, an address as its text.
class FakeWorkspace : public Workspace {
  public:
    bool openFile(const QString &path) override {
        opened.append(path);
        return true;
    }
    bool openUrl(const QUrl &url) override {
        opened.append(url.toString());
        return true;
    }

    QStringList opened;
};
