// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "WindowDescription.h"
#include "console/ConsoleAccessible.h"
#include "console/ConsoleView.h"
#include "platform/widgets/Accessibility.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/ParagraphView.h"
#include "support/StartedLauncher.h"

namespace {

QAccessibleInterface *accessible(QObject *object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The text a screen reader gathers for a line: the line, then its attribute runs over it, as
// Orca reads them (a run that ends before the line does cuts what is read).
QString readAsRuns(QAccessibleTextInterface *text, int start, int end) {
    QString read;
    int offset = start;
    while (offset < end) {
        int runStart = 0;
        int runEnd = 0;
        text->attributes(offset, &runStart, &runEnd);
        runEnd = qMin(runEnd, end);
        read += text->text(qMax(runStart, offset), runEnd);
        offset = qMax(runEnd, offset + 1);
    }
    return read;
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { Accessibility::install(); }

    // A field's text is read whole: its runs cover it to the last character ("roo selected" for
    // "root" was a run one short), and a password field never gives what was typed.
    void textFieldsAreReadWhole_data() {
        QTest::addColumn<int>("echo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << int(QLineEdit::Normal) << "root"
                               << "root";
        QTest::newRow("one character") << int(QLineEdit::Normal) << "r"
                                       << "r";
        QTest::newRow("password") << int(QLineEdit::Password) << "root"
                                  << QString(4, QChar(0x25cf));
    }
    void textFieldsAreReadWhole() {
        QFETCH(int, echo);
        QFETCH(QString, typed);
        QFETCH(QString, read);
        QLineEdit edit;
        edit.setEchoMode(QLineEdit::EchoMode(echo));
        edit.setText(typed);
        edit.selectAll();
        QAccessibleTextInterface *text = accessible(&edit)->textInterface();
        QVERIFY(text);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(typed.size()));
        QString shown = readAsRuns(text, start, end);
        if (echo != QLineEdit::Normal) {
            // The shown form only: the style decides the mask character.
            QCOMPARE(shown.size(), read.size());
            QVERIFY(!shown.contains(typed));
            QVERIFY(accessible(&edit)->text(QAccessible::Value).isEmpty());
        } else {
            QCOMPARE(shown, read);
        }
    }

    // The command shown is one paragraph however it wraps: its line is the whole command. So it
    // is in the plain text display as well, which shows other read-only texts.
    void commandDisplayLineIsTheWholeCommand() {
        const QString command = QStringLiteral(
            "cd /a/long/folder/of/the/game && env -i HOME=/home/player "
            "/a/long/folder/of/the/game/vantamere.app/Contents/MacOS/vantamere");
        QPlainTextEdit plain;
        plain.setReadOnly(true);
        plain.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain.setPlainText(command);
        ParagraphView paragraph;
        paragraph.setPlainText(command);
        for (QWidget *display :
             {static_cast<QWidget *>(&plain), static_cast<QWidget *>(&paragraph)}) {
            display->resize(120, 200);
            display->show();
            QVERIFY(QTest::qWaitForWindowExposed(display));
            QAccessibleTextInterface *text = accessible(display)->textInterface();
            QVERIFY(text);
            int start = -1;
            int end = -1;
            QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), command);
            QCOMPARE(readAsRuns(text, start, end), command);
            QVERIFY(accessible(display)->state().readOnly);
        }
    }

    // The command shown is selected, read and its place on screen found as a field's text.
    void commandDisplaySelectionIsRead() {
        const QString command = QStringLiteral("cd /game && env -i HOME=/home/player ./vantamere");
        ParagraphView display;
        display.setPlainText(command);
        display.resize(200, 80);
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        QAccessibleTextInterface *text = accessible(&display)->textInterface();
        QVERIFY(text);
        QVERIFY(!accessible(&display)->editableTextInterface());
        QCOMPARE(text->characterCount(), command.size());
        text->setSelection(0, 3, 9);
        QCOMPARE(display.selectedText(), QStringLiteral("/game "));
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(3, 9));
        QCOMPARE(text->selectionCount(), 1);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        const QRect g = text->characterRect(4);
        QVERIFY(g.isValid());
        QCOMPARE(text->offsetAtPoint(QPoint(g.left() + 1, g.center().y())), 4);
    }

    // A pop-up is named by its label and reads its chosen item as its value and text; a change
    // while it has the focus is said.
    void popUpsGiveLabelAndValue() {
        WindowDescription d = WindowDescription::load({1});
        QWidget *page = d.pages[0].get();
        auto *fsaa = page->findChild<QComboBox *>(QStringLiteral("fsaa"));
        QVERIFY(fsaa);
        QAccessibleInterface *iface = accessible(fsaa);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Antialiasing"));
        fsaa->setCurrentIndex(2);
        QCOMPARE(iface->text(QAccessible::Value), fsaa->currentText());
        QAccessibleTextInterface *text = iface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), fsaa->currentText());
        QCOMPARE(iface->childCount(), 1);

        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        fsaa->setFocus();
        QTRY_VERIFY(fsaa->hasFocus());
        QTest::keyClick(fsaa, Qt::Key_Down);
        QCOMPARE(fsaa->currentIndex(), 3);
        QTRY_COMPARE(AccessibleAnnouncement::spoken(page), QStringList{fsaa->currentText()});
    }

    // Every control with a visible label is named beginning with it, on every page.
    void namesBeginWithVisibleLabels() {
        WindowDescription d = WindowDescription::load({1, 2, 3, 4, 5});
        for (const auto &page : d.pages) {
            for (QLabel *label : page->findChildren<QLabel *>()) {
                QWidget *control = label->buddy();
                // Labels titled from the strings table are checked over the bus, titled.
                if (!control || label->property("titleKey").isValid())
                    continue;
                QString visible = label->text();
                visible.remove(u'&');
                visible = visible.trimmed();
                if (visible.endsWith(u':'))
                    visible.chop(1);
                const QString name = accessible(control)->text(QAccessible::Name);
                QVERIFY2(name.startsWith(visible),
                         qPrintable(control->objectName() + QStringLiteral(": ") + name +
                                    QStringLiteral(" / ") + visible));
            }
        }
    }

    // A button or check box is named beginning with the text it shows, on every page once the
    // launcher has titled them, so that voice control and a sighted helper can match what a
    // screen reader says.
    void buttonNamesBeginWithTheirText() {
        StartedLauncher started;
        const QList<QWidget *> pages{
            outlets(started.launcher).view1(), outlets(started.launcher).view2(),
            outlets(started.launcher).view3(), outlets(started.launcher).view4(),
            outlets(started.launcher).view5()};
        for (QWidget *page : pages) {
            for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
                QString visible = button->text();
                visible.remove(u'&');
                visible = visible.trimmed();
                if (visible.isEmpty())
                    continue;
                const QString name = accessible(button)->text(QAccessible::Name);
                QVERIFY2(name.startsWith(visible),
                         qPrintable(button->objectName() + QStringLiteral(": ") + name +
                                    QStringLiteral(" / ") + visible));
            }
        }
    }

    // A widget given a role keeps it even when Qt made its interface earlier; a checkable
    // button is then a tab, selected while checked.
    void rolesReplaceEarlierInterfaces() {
        QToolButton button;
        button.setText(QStringLiteral("&Maps"));
        button.setCheckable(true);
        QCOMPARE(accessible(&button)->role(), QAccessible::CheckBox);
        setAccessibleRole(&button, QAccessible::PageTab);
        QAccessibleInterface *tab = accessible(&button);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("Maps"));
        QVERIFY(!tab->state().selected);
        button.setChecked(true);
        QVERIFY(tab->state().selected);
        QVERIFY(!tab->state().checkable);
        QVERIFY(tab->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    // Announcements of one source replace each other until they settle; those due together
    // are said as one.
    void announcementsSettle() {
        QWidget window;
        QLabel count(&window);
        QLabel other(&window);
        AccessibleAnnouncement::announce(&count, QStringLiteral("1 of 8"), 100);
        AccessibleAnnouncement::announce(&count, QStringLiteral("2 of 8"), 100);
        AccessibleAnnouncement::announce(&other, QStringLiteral("Server started"), 100);
        QTRY_COMPARE(AccessibleAnnouncement::spoken(&window),
                     QStringList{QStringLiteral("2 of 8. Server started")});
        AccessibleAnnouncement::announce(&count, QString(), 0);
        QTest::qWait(50);
        QCOMPARE(AccessibleAnnouncement::spoken(&window).size(), 1);
    }

    // The console is read line by line: Up, Down, Ctrl+Home and Ctrl+End move a caret over its
    // lines, and its new lines are said on request, the last few of many.
    void consoleReadsLineByLine() {
        QScrollArea area;
        auto *console = new ConsoleView;
        area.setWidget(console);
        console->awakeFromNib();
        area.resize(400, 100);
        area.show();
        console->appendText(QStringLiteral("first\nsecond\nthird\n"));
        QAccessibleTextInterface *text = accessible(console)->textInterface();
        QVERIFY(text);
        QCOMPARE(text->cursorPosition(), text->characterCount());

        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QString line;
        };
        const QList<Step> steps{{Qt::Key_Up, Qt::NoModifier, QStringLiteral("third")},
                                {Qt::Key_Up, Qt::NoModifier, QStringLiteral("second")},
                                {Qt::Key_Home, Qt::ControlModifier, QStringLiteral("first")},
                                {Qt::Key_Up, Qt::NoModifier, QStringLiteral("first")},
                                {Qt::Key_Down, Qt::NoModifier, QStringLiteral("second")},
                                {Qt::Key_End, Qt::ControlModifier, QStringLiteral("third")}};
        for (const Step &step : steps) {
            QTest::keyClick(console, step.key, step.modifiers);
            int start = -1;
            int end = -1;
            const QString line =
                text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
            QCOMPARE(line.trimmed(), step.line);
            QCOMPARE(start, text->cursorPosition());
        }

        console->readNewLines();
        QTRY_VERIFY(!AccessibleAnnouncement::spoken(&area).isEmpty());
        QCOMPARE(AccessibleAnnouncement::spoken(&area).last(),
                 QStringLiteral("New lines: 3. first. second. third"));
        console->readNewLines();
        QTRY_COMPARE(AccessibleAnnouncement::spoken(&area).last(), QStringLiteral("No new lines"));
        for (int i = 0; i < 300; ++i)
            console->appendLine(QString::number(i));
        console->readNewLines();
        QTRY_COMPARE(AccessibleAnnouncement::spoken(&area).last(),
                     QStringLiteral("New lines: 201. 295. 296. 297. 298. 299"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
