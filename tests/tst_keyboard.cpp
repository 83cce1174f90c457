// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Launcher.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/Translations.h"
#include "support/LauncherOutlets.h"
#include "support/LocaleEnvironment.h"
#include "support/TestSupport.h"

namespace {

// The letter after the first single '&', lower case; none when the text has none.
std::optional<QChar> mnemonic(const QString &text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return std::nullopt;
}

QWidget *page(Launcher &launcher, int tag) {
    return QList<QWidget *>{outlets(launcher).view1(), outlets(launcher).view2(),
                            outlets(launcher).view3(), outlets(launcher).view4(),
                            outlets(launcher).view5()}
        .at(tag - 1);
}

// A shown launcher window on the Main page, active, as the user has it.
struct Shown {
    TestHome home;
    Launcher launcher{WindowDescription::load()};
    Shown() {
        launcher.awakeWindow();
        outlets(launcher).window()->show();
        outlets(launcher).window()->activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowActive(outlets(launcher).window()); }
    bool switchTo(int tag) {
        launcher.toolbarItemForItemIdentifier(QString::number(tag))->trigger();
        return QTest::qWaitFor(
            [&] { return outlets(launcher).window()->centralWidget() == page(launcher, tag); });
    }
    QWidget *focused() const { return outlets(launcher).window()->focusWidget(); }
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    // The page shown takes the keyboard at its first control in Tab order.
    void pageSwitchFocusesTheFirstControl_data() {
        QTest::addColumn<int>("tag");
        for (int tag : {2, 3, 4, 5, 1})
            QTest::addRow("page %d", tag) << tag;
    }
    void pageSwitchFocusesTheFirstControl() {
        QFETCH(int, tag);
        Shown s;
        QVERIFY(s.ready());
        if (tag == 1)
            QVERIFY(s.switchTo(2));
        QVERIFY(s.switchTo(tag));
        QWidget *shown = page(s.launcher, tag);
        QWidget *first = shown->nextInFocusChain();
        while (first != shown && !(shown->isAncestorOf(first) && first->isVisibleTo(shown) &&
                                   (first->focusPolicy() & Qt::TabFocus)))
            first = first->nextInFocusChain();
        QVERIFY(shown->isAncestorOf(first));
        QTRY_COMPARE(s.focused(), first);
        // The Main page opens on its profile, which sets everything below it.
        if (tag == 1)
            QCOMPARE(s.focused()->objectName(), QStringLiteral("profiles"));
    }

    // Tab leaves the tables instead of walking their cells: from inside the Maps table it reaches
    // the buttons under it in the order they stand, Rescan and then Play, and Shift+Tab comes
    // back into the table and leaves it again.
    void tabLeavesTheTables() {
        Shown s;
        QVERIFY(s.ready());
        for (const auto &[tag, name] : {std::pair{2, "maps"}, std::pair{3, "keys"}}) {
            auto *table = page(s.launcher, tag)->findChild<QTableView *>(name);
            QVERIFY2(table && !table->tabKeyNavigation(), name);
        }
        QVERIFY(s.switchTo(2));
        auto *maps = outlets(s.launcher).view2()->findChild<QTableView *>("maps");
        maps->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(s.focused(), static_cast<QWidget *>(maps));
        QTest::keyClick(maps, Qt::Key_Tab);
        QCOMPARE(s.focused()->objectName(), QString("rescanMapsButton"));
        QTest::keyClick(s.focused(), Qt::Key_Tab);
        QCOMPARE(s.focused()->objectName(), QString("playMapButton"));
        QTest::keyClick(s.focused(), Qt::Key_Backtab);
        QTest::keyClick(s.focused(), Qt::Key_Backtab);
        QCOMPARE(s.focused(), static_cast<QWidget *>(maps));
        QTest::keyClick(maps, Qt::Key_Backtab);
        QVERIFY(s.focused() != maps);
    }

    // A button pressed with Space keeps the keyboard: pressed again it acts again, and the
    // window's shortcuts still reach the page.
    void pressedButtonKeepsTheFocus() {
        Shown s;
        s.home.installGame();
        QVERIFY(s.ready());
        QVERIFY(s.switchTo(4));
        auto *button = outlets(s.launcher).window()->findChild<QPushButton *>("multiplayer");
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(s.focused(), static_cast<QWidget *>(button));
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(button->text(), Bundle::main().localizedString("Stop"));
        QCOMPARE(s.focused(), static_cast<QWidget *>(button));
        QVERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(button->text(), Bundle::main().localizedString("Start"));
        QCOMPARE(s.focused(), static_cast<QWidget *>(button));
        QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier);
        auto *find = outlets(s.launcher).window()->findChild<QLineEdit *>("consoleFindField");
        QVERIFY(find);
        QTRY_VERIFY(find->hasFocus());
    }

    // Every button carries a mnemonic, and none is taken twice on its page, labels' included. The
    // server button counts with both its titles. So in every language.
    void mnemonicsDoNotClash_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "de"})
            for (int tag = 1; tag <= 5; ++tag)
                QTest::addRow("page %d, %s", tag, language) << tag << QString::fromLatin1(language);
    }
    void mnemonicsDoNotClash() {
        QFETCH(int, tag);
        QFETCH(QString, language);
        LocaleEnvironment locale({{"LANGUAGE", language}});
        TestHome home;
        const Translations translations(Bundle::main());
        Launcher launcher(WindowDescription::load());
        QHash<QChar, QString> taken;
        QStringList clashes, missing;
        const auto take = [&](const QString &text, const QString &who) {
            const auto key = mnemonic(text);
            if (!key)
                return missing.append(who);
            if (taken.contains(*key) && taken.value(*key) != who)
                clashes.append(QString("%1: %2 and %3").arg(*key).arg(taken.value(*key), who));
            taken.insert(*key, who);
        };
        for (QAbstractButton *button : page(launcher, tag)->findChildren<QAbstractButton *>()) {
            if (!(button->focusPolicy() & Qt::TabFocus))
                continue;  // parts of other controls, as a table's corner button
            if (button == outlets(launcher).multiplayer()) {
                take(Bundle::main().localizedString("Start"), button->objectName());
                take(Bundle::main().localizedString("Stop"), button->objectName());
            } else {
                take(button->text(), button->objectName());
            }
        }
        for (QLabel *label : page(launcher, tag)->findChildren<QLabel *>())
            if (label->buddy())
                take(label->text(), label->objectName());
        QVERIFY2(missing.isEmpty(), qPrintable("no mnemonic: " + missing.join(", ")));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // Within a menu no two items share a mnemonic, which would only move to one of them. So in
    // every language.
    void menuMnemonicsDoNotClash_data() {
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "de"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void menuMnemonicsDoNotClash() {
        QFETCH(QString, language);
        LocaleEnvironment locale({{"LANGUAGE", language}});
        TestHome home;
        const Translations translations(Bundle::main());
        Launcher launcher(WindowDescription::load());
        launcher.awakeWindow();
        const QList<QMenu *> menus = outlets(launcher).window()->findChildren<QMenu *>();
        QVERIFY(outlets(launcher).window()->findChild<QMenu *>("manageProfilesMenu"));
        QStringList clashes;
        for (const QMenu *menu : menus) {
            QHash<QChar, QString> taken;
            for (const QAction *action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const auto key = mnemonic(action->text());
                if (key && taken.contains(*key))
                    clashes.append(QString("%1: %2 and %3 in %4")
                                       .arg(*key)
                                       .arg(taken.value(*key), action->text(), menu->objectName()));
                if (key)
                    taken.insert(*key, action->text());
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("; ")));
    }

    // What takes the keyboard has a name an assistive technology can say.
    void nothingUnnamedTakesFocus() {
        TestHome home;
        Launcher launcher(WindowDescription::load());
        QStringList unnamed;
        for (int tag = 1; tag <= 5; ++tag) {
            for (QWidget *w : page(launcher, tag)->findChildren<QWidget *>()) {
                if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(page(launcher, tag)))
                    continue;
                if (w->focusProxy())
                    continue;  // hands the focus on, as a spin box's editor to its box
                const auto *button = qobject_cast<QAbstractButton *>(w);
                if (w->accessibleName().isEmpty() && !(button && !button->text().isEmpty()))
                    unnamed.append(
                        QString("%1 (%2)").arg(w->objectName(), w->metaObject()->className()));
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
