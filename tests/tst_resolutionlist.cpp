// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "Launcher.h"
#include "core/pages/ResolutionList.h"
#include "platform/desktop/DisplayList.h"
#include "platform/storage/Preferences.h"
#include "support/LaunchRecord.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// Displays described as text: displays split by ';', modes by ',', "?" for a missing width or
// height, "none" for a display without a mode list, "fail" for a display list that cannot be had.
class FakeDisplays : public DisplayList {
  public:
    explicit FakeDisplays(const QString &description) { describe(description); }

    // Replaces the earlier description completely, so a test can change the displays between two
    // calls of initResolutions().
    void describe(const QString &description) {
        // "fail" and an empty description both leave the list empty; this flag alone tells a list
        // that cannot be had from a desktop without displays.
        fails = description == "fail";
        displays.clear();
        if (fails || description.isEmpty())
            return;
        // Empty parts are kept here, so ";1280x1024" is two displays, the first with an empty mode
        // list. Modes are split with empty parts skipped, since an empty part would otherwise
        // become a mode of its own.
        for (const QString &display : description.split(u';')) {
            if (display == "none") {
                displays.append(std::nullopt);
                continue;
            }
            QList<DisplayMode> modes;
            for (const QString &mode : display.split(u',', Qt::SkipEmptyParts)) {
                const QStringList wh = mode.split(u'x');
                DisplayMode m;
                // "?" leaves the field as DisplayMode constructs it, while "0" stores a real zero.
                // That lets a row set a missing size beside a zero one.
                if (wh.value(0) != "?")
                    m.width = wh.value(0).toInt();
                if (wh.value(1) != "?")
                    m.height = wh.value(1).toInt();
                modes.append(m);
            }
            displays.append(modes);
        }
    }

    std::optional<QList<quint32>> activeDisplays(int max) override {
        // Noted before the failure check, so the limit can be compared in the "fail" row too.
        askedMax = max;
        if (fails)
            return std::nullopt;
        QList<quint32> ids;
        // Honours the caller's limit: 17 displays with a limit of 16 give the identifiers 100 to
        // 115.
        for (int i = 0; i < displays.size() && i < max; ++i)
            ids.append(quint32(100 + i));  // identifiers are not indexes
        return ids;
    }
    std::optional<QList<DisplayMode>> availableModes(quint32 display) override {
        // Undoes the offset of activeDisplays(): 102 is index 2. A caller that passes an index
        // such as 0 gets -100 and so no mode list, which makes the mix-up visible. The cast comes
        // before the subtraction because an unsigned result would wrap instead of going negative.
        const qsizetype i = qsizetype(display) - 100;
        return i >= 0 && i < displays.size() ? displays.at(i) : std::nullopt;
    }

    // One element per display. An empty optional is a display without a mode list, which differs
    // from a list that holds no modes.
    QList<std::optional<QList<DisplayMode>>> displays;
    bool fails = false;
    // Stays -1 until activeDisplays() is called.
    int askedMax = -1;
};

// Answers only when asked to wait, or when the test lets it: the displays of a slow desktop.
class SlowDisplays : public FakeDisplays {
  public:
    using FakeDisplays::FakeDisplays;
    // Keeps the callback instead of running it, so the launcher goes on without an answer until
    // answer() is called.
    void prepare(std::function<void()> ready) override { pending = std::move(ready); }
    // Counts before answering, so a launcher that blocks on the displays still gets its answer and
    // the test does not hang, but the count gives it away.
    void waitUntilPrepared() override {
        ++waits;
        answer();
    }
    void answer() {
        // The callback is taken out before it runs. A second answer() therefore finds nothing to
        // call, and a callback that calls prepare() again does not have its new request wiped out.
        if (auto ready = std::exchange(pending, nullptr))
            ready();
    }
    std::function<void()> pending;
    int waits = 0;
};

// Sets just the displays and leaves the other services as LauncherServices constructs them. A
// caller that keeps its own shared pointer can still change the fake or read its counters
// afterwards.
LauncherServices withDisplays(std::shared_ptr<DisplayList> displays) {
    LauncherServices services;
    services.displays = std::move(displays);
    return services;
}

QStringList items(const QComboBox *combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// Gives each display one mode of a different width, so that merging equal sizes cannot hide a
// display: 17 displays run from 800x600 to 816x600.
QString manyDisplays(int count) {
    QStringList displays;
    for (int i = 0; i < count; ++i)
        displays.append(QString("%1x600").arg(800 + i));
    return displays.join(u';');
}

// The titles that belong to manyDisplays() of the same count; the two must use the same widths.
QStringList manyTitles(int count) {
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(QString("%1 x 600").arg(800 + i));
    return titles;
}

}  // namespace

// TestHome is declared first in these tests, so it is destroyed last and the launcher never
// outlives the home it runs in.
class ResolutionListTest : public QObject {
    Q_OBJECT
  private slots:
    void fill_data() {
        QTest::addColumn<QString>("displays");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("one display, its order kept")
            << "1280x1024,1920x1080,800x600"
            << QStringList{"1280 x 1024", "1920 x 1080", "800 x 600"};
        QTest::newRow("two displays with the same modes")
            << "1920x1080,1280x1024;1920x1080,1280x1024"
            << QStringList{"1920 x 1080", "1280 x 1024"};
        // The second display's 800x600 is already listed and is skipped; its other two sizes
        // follow in their own order.
        QTest::newRow("later display adds its new sizes at the end")
            << "1280x1024,800x600;1920x1080,800x600,1024x768"
            << QStringList{"1280 x 1024", "800 x 600", "1920 x 1080", "1024 x 768"};
        // The fake knows only width and height, so modes that differ in something else appear as
        // plain repeats. Five modes leave two titles.
        QTest::newRow("modes differing only in refresh rate or depth")
            << "1920x1080,1920x1080,1920x1080,1280x720,1920x1080"
            << QStringList{"1920 x 1080", "1280 x 720"};
        QTest::newRow("missing width") << "?x768" << QStringList{"0 x 768"};
        QTest::newRow("missing height") << "1024x?" << QStringList{"1024 x 0"};
        // Missing and zero sizes end in the same title, which must be listed once.
        QTest::newRow("both missing, once") << "?x?,0x0" << QStringList{"0 x 0"};
        QTest::newRow("width and height not swapped")
            << "768x1024,1024x768" << QStringList{"768 x 1024", "1024 x 768"};
        QTest::newRow("display without mode list")
            << "none;1280x1024" << QStringList{"1280 x 1024"};
        QTest::newRow("display with an empty mode list")
            << ";1280x1024" << QStringList{"1280 x 1024"};
        QTest::newRow("no display") << "" << QStringList{};
        QTest::newRow("display list cannot be had") << "fail" << QStringList{};
        // The seventeenth display, with its 816x600, is the one left out.
        QTest::newRow("at most sixteen displays") << manyDisplays(17) << manyTitles(16);
    }
    void fill() {
        QFETCH(QString, displays);
        QFETCH(QStringList, titles);
        TestHome home;
        auto fake = std::make_shared<FakeDisplays>(displays);
        Launcher launcher(WindowDescription::load(), withDisplays(fake));
        // Watches from after the launcher is built until the checks, so it counts only changes
        // made while the pop-up is filled.
        QSignalSpy written(&Preferences::standard(), &Preferences::changed);

        launcher.initResolutions();
        QCOMPARE(items(outlets(launcher).resolutions()), titles);
        QCOMPARE(fake->askedMax, ResolutionList::maxDisplays);
        // An empty combo box has the index -1; with items and nothing stored, the first is
        // selected.
        QCOMPARE(outlets(launcher).resolutions()->currentIndex(), titles.isEmpty() ? -1 : 0);
        // Filling the pop-up is no choice of the user's: nothing is stored.
        QCOMPARE(written.count(), 0);
        QVERIFY(!Preferences::standard().objectForKey("resolution").isValid());
    }

    void secondCallRebuilds() {
        TestHome home;
        auto fake = std::make_shared<FakeDisplays>("1280x1024,800x600");
        Launcher launcher(WindowDescription::load(), withDisplays(fake));
        launcher.initResolutions();
        launcher.initResolutions();
        // Two calls with the same displays must not list the sizes twice.
        QCOMPARE(items(outlets(launcher).resolutions()), (QStringList{"1280 x 1024", "800 x 600"}));

        // 1280x1024 is gone from the new description, so the rebuilt pop-up has to lose it and not
        // just gain 1920x1080.
        fake->describe("1920x1080;800x600");
        launcher.initResolutions();
        QCOMPARE(items(outlets(launcher).resolutions()), (QStringList{"1920 x 1080", "800 x 600"}));
    }

    void rememberedIndex_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("displays");
        QTest::addColumn<int>("selected");

        const QString three = "1920x1080,1280x1024,800x600";
        QTest::newRow("nothing stored") << QVariant() << three << 0;
        QTest::newRow("first") << QVariant(0) << three << 0;
        QTest::newRow("last") << QVariant(2) << three << 2;
        // Three items have the indexes 0 to 2, so 3 is the first that names none and falls back to
        // 0.
        QTest::newRow("past the end") << QVariant(3) << three << 0;
        QTest::newRow("far past the end") << QVariant(1000000) << three << 0;
        QTest::newRow("negative") << QVariant(-1) << three << 0;
        QTest::newRow("no items") << QVariant(2) << "" << -1;
    }
    void rememberedIndex() {
        QFETCH(QVariant, stored);
        QFETCH(QString, displays);
        QFETCH(int, selected);
        TestHome home;
        // An invalid variant means that the key is absent. Storing its toInt() would write a 0,
        // and the comparison at the end would no longer see an unset key.
        if (stored.isValid())
            Preferences::standard().setInteger("resolution", stored.toInt());
        Launcher launcher(WindowDescription::load(),
                          withDisplays(std::make_shared<FakeDisplays>(displays)));
        launcher.initResolutions();
        QCOMPARE(outlets(launcher).resolutions()->currentIndex(), selected);
        // An index that names no item today is kept for the day it does again.
        QCOMPARE(Preferences::standard().objectForKey("resolution"), stored);
    }

    // The user's choice is what stores the index.
    void userChoiceIsStored() {
        TestHome home;
        Launcher launcher(WindowDescription::load(),
                          withDisplays(std::make_shared<FakeDisplays>("1920x1080,800x600")));
        launcher.initResolutions();
        // Setting the index from code does not emit activated(), which Qt keeps for choices made
        // by the user. The test therefore emits it by hand to play the user's part.
        outlets(launcher).resolutions()->setCurrentIndex(1);
        emit outlets(launcher).resolutions()->activated(1);
        QCOMPARE(Preferences::standard().integerForKey("resolution"), 1);
        // Builds the pop-up anew, so the selection that follows comes from the stored 1.
        launcher.initResolutions();
        QCOMPARE(outlets(launcher).resolutions()->currentText(), QString("800 x 600"));
    }

    // Start-up shows the window before the displays answer. A Play meanwhile is queued, the
    // window never waiting on them, and plays the stored choice once the pop-up shows it;
    // answers that come first are used at once.
    void playBeforeTheDisplaysAnswer_data() {
        QTest::addColumn<bool>("answeredFirst");
        QTest::newRow("play first") << false;
        QTest::newRow("answer first") << true;
    }
    void playBeforeTheDisplaysAnswer() {
        QFETCH(bool, answeredFirst);
        TestHome home;
        home.installGame();
        // Index 1 is 1280x1024 in the list below, and it differs from the default 0. The arguments
        // -w1280 and -h1024 therefore prove that the stored choice was used.
        Preferences::standard().setInteger("resolution", 1);
        auto displays = std::make_shared<SlowDisplays>("1920x1080,1280x1024,800x600");
        LauncherServices services = withDisplays(displays);
        int terminations = 0;
        // The lambda holds a reference to the counter, so the counter is declared before the
        // launcher and outlives it.
        services.terminate = [&] { ++terminations; };
        Launcher launcher(WindowDescription::load(), services);
        launcher.awakeFromNib();
        // SlowDisplays still holds the callback back at this point, so start-up has nothing to
        // list.
        QCOMPARE(outlets(launcher).resolutions()->count(), 0);
        if (answeredFirst)
            displays->answer();

        // Must be true for a queued start as well, not only for one that has already happened.
        QVERIFY(launcher.playFile(std::nullopt));
        QCOMPARE(displays->waits, 0);
        if (!answeredFirst) {
            // Nothing started yet; a second press meanwhile comes after the first, which ends the
            // launcher, so it makes no second game.
            QVERIFY(!QFileInfo::exists(LaunchRecord::fileIn(home.gameFolder())));
            QCOMPARE(terminations, 0);
            launcher.playAction(nullptr);
            // Delivers the modes, which fills the pop-up and lets the queued start go ahead.
            displays->answer();
        }
        QCOMPARE(outlets(launcher).resolutions()->currentText(), QString("1280 x 1024"));
        const auto record = LaunchRecord::waitFor(home.gameFolder());
        // Ends the test when no record came, so the optional is not dereferenced empty.
        QVERIFY(record);
        // Compares the first two arguments and leaves the rest of the command line open.
        QCOMPARE(record->arguments.mid(0, 2), (QStringList{"-w1280", "-h1024"}));
        QCOMPARE(terminations, 1);
        // The answer that comes after the start changes nothing.
        displays->answer();
        QCOMPARE(outlets(launcher).resolutions()->currentText(), QString("1280 x 1024"));
        // Gives a second game, had one been started by mistake, time to reach the log before its
        // lines are counted.
        QTest::qWait(200);
        QFile log(home.gameFolder() + QStringLiteral("/launch-log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll().count("client "), 1);
    }
};

// Creates a full QApplication, which the combo box needs because it is a widget.
QTEST_MAIN(ResolutionListTest)
#include "tst_resolutionlist.moc"
