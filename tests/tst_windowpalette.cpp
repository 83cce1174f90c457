// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "Launcher.h"
#include "core/pages/WindowBackground.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

namespace {

// Setting a role without naming a colour group covers the active, inactive and disabled groups
// alike, so a disabled widget gets the same text colour as an enabled one.
QPalette schemeOf(const QColor &window, const QColor &text) {
    QPalette p(text, window);  // button colours from the window colour
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, text);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Button, window);
    return p;
}

// The last two palettes give text and window the same colour, a contrast of 1:1, so a readable
// result there needs a text colour other than the scheme's own. Building the set needs a running
// application, because it creates a style.
struct Schemes {
    QPalette light = QStyleFactory::create("Fusion")->standardPalette();
    QPalette dark = schemeOf(QColor(0x30, 0x30, 0x30), QColor(0xee, 0xee, 0xee));
    QPalette blackOnWhite = schemeOf(Qt::white, Qt::black);
    QPalette whiteOnBlack = schemeOf(Qt::black, Qt::white);
    QPalette textLikeWindow = schemeOf(QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80));
    QPalette whiteOnWhite = schemeOf(Qt::white, Qt::white);
};

// Every text drawn on the window's background, on every page: "<page>/<widget>" and its contrast.
QList<QPair<QString, double>> textContrasts(Launcher &launcher) {
    QList<QPair<QString, double>> out;
    // Works from palette roles, not rendered pixels. Asking the widget for its foreground role
    // means a widget that draws with a role other than WindowText is still judged by the colour it
    // uses.
    const auto measure = [&](const QString &where, QWidget *w) {
        const QColor behind = w->palette().color(QPalette::Window);
        const QColor text = w->palette().color(w->foregroundRole());
        out.append({where + u'/' + w->objectName(), WindowBackground::contrast(text, behind)});
    };
    // The view is chosen by the sender's "tag" property, so a bare QObject stands in for the
    // control. The central widget is fetched again after each switch so that the current page is
    // the one measured.
    for (int tag = 1; tag <= 5; ++tag) {
        QObject sender;
        sender.setProperty("tag", tag);
        launcher.switchViews(&sender);
        QWidget *page = outlets(launcher).window()->centralWidget();
        for (QLabel *label : page->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                measure(page->objectName(), label);
        for (QGroupBox *group : page->findChildren<QGroupBox *>())
            measure(page->objectName(), group);
        for (QAbstractButton *box : page->findChildren<QAbstractButton *>())
            if (!qobject_cast<QPushButton *>(box))  // push buttons draw on their own face
                measure(page->objectName(), box);
    }
    // Measured once, after the loop, with the view for tag 5 still current. Only the first tool
    // bar found counts, and items without text are skipped.
    for (QToolButton *item : outlets(launcher)
                                 .window()
                                 ->findChildren<QToolBar *>()
                                 .value(0)
                                 ->findChildren<QToolButton *>())
        if (!item->text().isEmpty())
            measure(QStringLiteral("toolbar"), item);
    return out;
}

}  // namespace

class WindowPaletteTest : public QObject {
    Q_OBJECT
  private slots:
    // The application palette is global and this runs after every data row, so one row's scheme
    // can't leak into the next.
    void cleanup() { QApplication::setPalette(QPalette()); }

    void textReadsOnTheBackground_data() {
        QTest::addColumn<QPalette>("scheme");
        QTest::addColumn<bool>("grey");  // whether the launcher's grey is kept
        const Schemes s;
        QTest::newRow("light") << s.light << true;
        QTest::newRow("dark") << s.dark << false;
        QTest::newRow("high contrast, black on white") << s.blackOnWhite << true;
        QTest::newRow("high contrast, white on black") << s.whiteOnBlack << false;
        QTest::newRow("text in the window's colour") << s.textLikeWindow << false;
        QTest::newRow("white on white") << s.whiteOnWhite << false;
    }
    void textReadsOnTheBackground() {
        QFETCH(QPalette, scheme);
        QFETCH(bool, grey);
        TestHome home;
        // Set before the launcher is built, so this test covers the colours chosen at start-up;
        // followsAPaletteChange covers later changes.
        QApplication::setPalette(scheme);
        Launcher launcher(WindowDescription::load());
        launcher.awakeWindow();
        // Comparing the equality with the flag checks both directions: a row with false fails if
        // the window is grey.
        QCOMPARE(outlets(launcher).window()->palette().color(QPalette::Window) ==
                     WindowBackground::grey(),
                 grey);
        // Not being grey isn't enough: in the "dark" row the window must be exactly 0x30, 0x30,
        // 0x30.
        if (!grey)
            QCOMPARE(outlets(launcher).window()->palette().color(QPalette::Window),
                     scheme.color(QPalette::Window));
        const auto contrasts = textContrasts(launcher);
        // Without a minimum count, an empty list would let the loop below pass with nothing
        // measured.
        QVERIFY(contrasts.size() > 20);
        for (const auto &[where, contrast] : contrasts)
            QVERIFY2(contrast >= WindowBackground::minimumContrast,
                     qPrintable(QString("%1: %2:1").arg(where).arg(contrast)));
    }

    // A new colour scheme while the window is up: light to dark and back.
    void followsAPaletteChange() {
        TestHome home;
        const Schemes s;
        QApplication::setPalette(s.light);
        Launcher launcher(WindowDescription::load());
        launcher.awakeWindow();
        outlets(launcher).window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(outlets(launcher).window()));
        // The same window goes through all three schemes in turn. Ending on light shows that the
        // grey comes back after the scheme's own colour was used.
        const QList<QPair<QPalette, QColor>> changes{
            {s.dark, s.dark.color(QPalette::Window)},
            {s.textLikeWindow, s.textLikeWindow.color(QPalette::Window)},
            {s.light, WindowBackground::grey()}};
        for (const auto &[scheme, expected] : changes) {
            QApplication::setPalette(scheme);
            // No events are processed in between, so the window's colour must be up to date once
            // setPalette returns. From the second change on, the scheme arrives with the view for
            // tag 5 current, and textContrasts then revisits the others.
            QCOMPARE(outlets(launcher).window()->palette().color(QPalette::Window), expected);
            for (const auto &[where, contrast] : textContrasts(launcher))
                QVERIFY2(contrast >= WindowBackground::minimumContrast,
                         qPrintable(QString("%1: %2:1").arg(where).arg(contrast)));
        }
    }

    void contrastOfKnownColours_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // Black has luminance 0 and white 1, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the
        // largest possible.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
        // The lighter colour comes first here and second in the black on white row; both must give
        // a ratio above 1. This grey has a luminance of about 0.181, so 1.05 / 0.231 is about
        // 4.54.
        QTest::newRow("either order") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
    }
    void contrastOfKnownColours() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The tolerance absorbs the rounding of 4.54 to two decimals.
        QVERIFY2(qAbs(WindowBackground::contrast(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(WindowBackground::contrast(a, b))));
    }
};

QTEST_MAIN(WindowPaletteTest)
#include "tst_windowpalette.moc"
