#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "platform/desktop/WindowActivation.h"

// The token a later launcher brought is put where the platform takes it from, and the window
// asks for the focus.
class WindowActivationTest : public QObject {
    Q_OBJECT
  private slots:
    void activate_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("variable");  // XDG_ACTIVATION_TOKEN afterwards
        QTest::newRow("Wayland with a token") << "wayland"
                                              << "t-1" << QByteArray("t-1");
        QTest::newRow("Wayland, EGL flavour") << "wayland-egl"
                                              << "t-2" << QByteArray("t-2");
        QTest::newRow("Wayland without a token") << "wayland"
                                                 << "" << QByteArray();
        QTest::newRow("X11 leaves the variable alone") << "xcb"
                                                       << "x_TIME1" << QByteArray();
    }
    void activate() {
        QFETCH(QString, platform);
        QFETCH(QString, token);
        QFETCH(QByteArray, variable);
        const QByteArray saved = qgetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("XDG_ACTIVATION_TOKEN");
        QWindow other, window;
        other.show();
        window.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &other; }));

        WindowActivation::activate(&window, token, platform);
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), variable);
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &window; }));
        saved.isNull() ? qunsetenv("XDG_ACTIVATION_TOKEN") : qputenv("XDG_ACTIVATION_TOKEN", saved);
    }
};

QTEST_MAIN(WindowActivationTest)
#include "tst_windowactivation.moc"
