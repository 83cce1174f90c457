// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/FileLook.h"

#include <QFile>

namespace {

// Remembers stat results per thread: the outermost FileLook puts itself here, static stat() calls
// answer from its table, and its destructor ends the sharing.
thread_local FileLook *current = nullptr;

bool statOnDisk(const QString &path, struct stat *status) {
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

}  // namespace

FileLook::FileLook() {
    if (!current) {
        current = this;
        outer = true;
    }
}

FileLook::~FileLook() {
    if (outer)
        current = nullptr;
}

bool FileLook::stat(const QString &path, struct stat *status) {
    if (!current)
        return statOnDisk(path, status);
    auto known = current->answers.constFind(path);
    if (known == current->answers.cend()) {
        Answer answer;
        // A failed look is stored as well, so a missing path stays missing until the outer look
        // ends.
        answer.found = statOnDisk(path, &answer.status);
        known = current->answers.insert(path, answer);
    }
    *status = known->status;
    return known->found;
}
