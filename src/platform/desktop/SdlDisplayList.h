// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "platform/desktop/DisplayList.h"

class QProcess;

// The displays the game can use, as SDL's video subsystem lists them: each active display's
// modes in SDL's order. SDL answers in a helper process ("display-modes" beside the launcher's
// executable), so the launcher itself never loads it. When the helper reports no real display
// (a stand-in driver), cannot run, or gives no answer in time, the sizes of Qt's screens serve.
// activeDisplays() takes a fresh snapshot unless prepare() has just taken one; availableModes()
// answers from the latest one.
class SdlDisplayList : public DisplayList {
  public:
    explicit SdlDisplayList(QString helper = defaultHelper());
    ~SdlDisplayList() override;

    // "display-modes" in the folder of the running executable.
    static QString defaultHelper();
    // The helper's answer: one display a line, blank-separated "<width>x<height>" modes. Tokens
    // that are no such pair are passed over; none when the text is no answer at all.
    static std::optional<QList<QList<DisplayMode>>> parseHelperOutput(const QByteArray &text);

    std::optional<QList<quint32>> activeDisplays(int max) override;
    std::optional<QList<DisplayMode>> availableModes(quint32 display) override;
    void prepare(std::function<void()> ready) override;
    void waitUntilPrepared() override;

  private:
    std::unique_ptr<QProcess> startHelper();
    // Takes the snapshot from a helper that ended, or failed, or was given up on.
    void takeSnapshotFrom(QProcess &process);
    void finishPreparing();

    QString helper;
    // One entry per display, in the platform's order; the display identifier is its index.
    QList<QList<DisplayMode>> modes;
    bool taken = false;
    // The snapshot prepare() took, for the one activeDisplays() that follows it.
    bool prepared = false;
    std::unique_ptr<QProcess> preparing;
    std::function<void()> onPrepared;
};
