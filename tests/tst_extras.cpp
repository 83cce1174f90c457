// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/settings/Extras.h"
#include "platform/storage/Preferences.h"
#include "support/TestSupport.h"

// Checks two text helpers: expand(), which puts "vantamere" in place of ":s", and
// nonNullStringForKey(), which answers with an empty string where a preference holds no string.
// The rows of expand_data() go through expand() one at a time, while the preference check sets up
// a TestHome before it touches the standard Preferences.
class ExtrasTest : public QObject {
    Q_OBJECT
  private slots:
    void expand_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("no placeholder") << "plain text"
                                        << "plain text";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("bundle name") << ":s.app"
                                     << "vantamere.app";
        // The first colon is not followed by "s" and stays; the placeholder starts at the second
        // one.
        QTest::newRow("colon before placeholder") << "::s"
                                                  << ":vantamere";
        QTest::newRow("two in a row") << ":s:s"
                                      << "vantamerevantamere";
        QTest::newRow("upper-case S kept") << ":S"
                                           << ":S";
        // The placeholder is two characters long, so the second "s" is plain text after it:
        // "vantamere" plus "s".
        QTest::newRow("inserted text not searched again") << ":ss"
                                                          << "vantameres";
        QTest::newRow("inside a sentence") << "Could not start :s."
                                           << "Could not start vantamere.";
    }
    void expand() {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        const QString original = text;
        // The leading colons are needed: inside the class, the slot of the same name hides the
        // free function.
        QCOMPARE(::expand(text), expanded);
        QCOMPARE(text, original);
    }

    void nonNullStringForKey() {
        TestHome home;
        Preferences &prefs = Preferences::standard();
        QCOMPARE(::nonNullStringForKey(prefs, "never stored"), QString(""));
        // QString compares null and empty as equal, so the comparison above can't tell them apart
        // and isNull() has to be asked.
        QVERIFY(!::nonNullStringForKey(prefs, "never stored").isNull());
        prefs.setString("name", "Player");
        QCOMPARE(::nonNullStringForKey(prefs, "name"), QString("Player"));
        // The key exists but holds a list, which must give the empty string and not a joined or
        // first element.
        prefs.setObject("list", QStringList{"a", "b"});
        QCOMPARE(::nonNullStringForKey(prefs, "list"), QString(""));
    }
};

QTEST_GUILESS_MAIN(ExtrasTest)
#include "tst_extras.moc"
