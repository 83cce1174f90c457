// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include "platform/bundle/Translations.h"
#include "platform/widgets/CachedGroupBox.h"
#include "support/LocaleEnvironment.h"
#include "support/StartedLauncher.h"

namespace {

QPalette darkScheme() {
    const QColor window(0x30, 0x30, 0x30), text(0xee, 0xee, 0xee);
    QPalette p(text, window);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, text);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Button, window);
    return p;
}

// What the window shows now, as the screen has it.
QImage shown(QWidget *window) {
    return window->screen()->grabWindow(window->winId()).toImage();
}

int differingPixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size())
        return -1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

// Counts the events delivered to what it watches: those of one type, or all.
class EventCounter : public QObject {
  public:
    explicit EventCounter(QEvent::Type type = QEvent::None) : type(type) {}
    int events = 0;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (type == QEvent::None || event->type() == type)
            ++events;
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type type;
};

// Delivers the events queued, and those they queue in turn, until none is left: a layout asked
// for again and then the repaint of what it moved. A pop-up fitted to its items is one: Qt's
// timer shrinks it to its size hint and asks its box to lay it out again, which a wait for
// something else can end between. The screen then shows the widgets as they are.
void catchUp() {
    EventCounter delivered;
    qApp->installEventFilter(&delivered);
    do {
        delivered.events = 0;
        QCoreApplication::sendPostedEvents();
    } while (delivered.events > 0);
    qApp->removeEventFilter(&delivered);
}

// Does `act`, which repaints `child` on its own, and waits for that paint.
bool repaintedAfter(QWidget *child, const std::function<void()> &act) {
    EventCounter counter(QEvent::Paint);
    child->installEventFilter(&counter);
    act();
    const bool painted = QTest::qWaitFor([&] { return counter.events > 0; });
    child->removeEventFilter(&counter);
    QCoreApplication::processEvents();
    return painted;
}

}  // namespace

class CachedGroupBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup() { QApplication::setPalette(QPalette()); }

    // A check box ticked and a name typed repaint the box beneath them from its picture, and
    // the window then looks exactly as when all of it is painted afresh: in light and dark
    // colours, in English and in German, and after the colours change while it is up.
    void repaintsAsTheStyleDraws_data() {
        QTest::addColumn<QPalette>("scheme");
        QTest::addColumn<QString>("language");
        const QPalette light = QStyleFactory::create("Fusion")->standardPalette();
        QTest::newRow("light, English") << light << "en";
        QTest::newRow("dark, English") << darkScheme() << "en";
        QTest::newRow("light, German") << light << "de";
        QTest::newRow("dark, German") << darkScheme() << "de";
    }
    void repaintsAsTheStyleDraws() {
        QFETCH(QPalette, scheme);
        QFETCH(QString, language);
        LocaleEnvironment locale({{"LANGUAGE", language}});
        const Translations translations(Bundle(QStringLiteral(LAUNCHER_BUNDLE)));
        QApplication::setPalette(scheme);
        StartedLauncher s;
        QVERIFY(s.showMainPage());
        QWidget *window = outlets(s.launcher).window();
        auto *display = s.control<CachedGroupBox>("displayGroup");
        auto *player = s.control<CachedGroupBox>("playerGroup");
        auto *fullscreen = s.control<QCheckBox>("fullscreen");
        auto *name = s.control<QLineEdit>("name");
        auto *resolutions = s.control<QComboBox>("resolutions");
        QVERIFY(display && player && fullscreen && name && resolutions);
        QCOMPARE(display->title(),
                 language == "de" ? QStringLiteral("Anzeige") : QStringLiteral("Display"));

        const auto check = [&](const char *what) {
            catchUp();
            const QImage fromPictures = shown(window);
            window->repaint();
            const QImage afresh = shown(window);
            QVERIFY(!afresh.isNull());
            QVERIFY2(fromPictures == afresh,
                     qPrintable(QStringLiteral("%1: %2 pixels differ")
                                    .arg(what)
                                    .arg(differingPixels(fromPictures, afresh))));
        };
        for (const QPalette &colours : {scheme, darkScheme()}) {
            QApplication::setPalette(colours);
            // The first repaint beneath a child has the picture made; the next is taken from it.
            for (int i = 0; i < 3; ++i)
                QVERIFY(repaintedAfter(fullscreen, [&] { fullscreen->click(); }));
            QVERIFY(display->holdsPicture());
            QVERIFY(display->picturePaints() > 0);
            check("check box");

            name->setFocus();
            const int before = player->picturePaints();
            for (const char *key : {"x", "\b", "x", "\b"})
                QVERIFY(repaintedAfter(name, [&] { QTest::keyClicks(name, key); }));
            QVERIFY(player->picturePaints() > before);
            check("name field");

            // The pop-up fitted to its items, as Qt does on its own after they or the colours
            // change, and then laid out across the box again: what it leaves and what it takes
            // back is painted from the picture.
            const int beneath = display->picturePaints();
            resolutions->adjustSize();
            check("pop-up fitted");
            resolutions->updateGeometry();
            check("pop-up laid out");
            QVERIFY(display->picturePaints() > beneath);
        }

        // The page left, its boxes let their pictures go.
        QObject serverItem;
        serverItem.setProperty("tag", 4);
        s.launcher->switchViews(&serverItem);
        QVERIFY(!display->isVisible());
        QVERIFY(!display->holdsPicture() && !player->holdsPicture());
    }

    // Under a style that draws its box otherwise, the style paints it every time.
    void keepsNoPictureUnderAnotherStyle() {
        QWidget window;
        auto *box = new CachedGroupBox(QStringLiteral("Box"), &window);
        auto *tick = new QCheckBox(QStringLiteral("Tick"), box);
        tick->move(20, 40);
        box->resize(300, 120);
        std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
        QVERIFY(windows);
        box->setStyle(windows.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 3; ++i)
            QVERIFY(repaintedAfter(tick, [&] { tick->click(); }));
        QVERIFY(!box->holdsPicture());
        QCOMPARE(box->picturePaints(), 0);
    }
};

QTEST_MAIN(CachedGroupBoxTest)
#include "tst_cachedgroupbox.moc"
