// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include "core/settings/DefaultPlayerName.h"
#include "platform/storage/UserAccount.h"

// Checks which player name is chosen at start and where the login name comes from. choose runs
// once for each row of choose_data: a stored name stays, otherwise the configured one is taken,
// and the login passed in stands for an empty or "unnamed" one. The last test compares the
// account's name with the system's own entry.
class DefaultPlayerNameTest : public QObject {
    Q_OBJECT
  private slots:
    void choose_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("chosen");  // null: the stored name stays
        QTest::newRow("stored name stays") << "Ann"
                                           << "Bob" << QString();
        QTest::newRow("stored name stays over unnamed") << "Ann"
                                                        << "unnamed" << QString();
        QTest::newRow("configured name taken") << ""
                                               << "Bob"
                                               << "Bob";
        QTest::newRow("unnamed gives login") << ""
                                             << "unnamed"
                                             << "login";
        QTest::newRow("empty gives login") << ""
                                           << ""
                                           << "login";
        QTest::newRow("Unnamed is a real name") << ""
                                                << "Unnamed"
                                                << "Unnamed";
        // The configured name is not trimmed, so a single space counts as a name.
        QTest::newRow("blank is a real name") << ""
                                              << " "
                                              << " ";
    }
    void choose() {
        QFETCH(QString, stored);
        QFETCH(QString, configured);
        QFETCH(QString, chosen);
        const auto result = DefaultPlayerName::choose(stored, configured, "login");
        // A null string marks the rows without a result, so the presence of a result is compared
        // before its value.
        QCOMPARE(result.has_value(), !chosen.isNull());
        if (result)
            QCOMPARE(*result, chosen);
    }

    void loginNameIsTheAccountsName() {
        // Looked up by user id, so variables such as USER in the environment cannot change the
        // expected name.
        const struct passwd *entry = ::getpwuid(::getuid());
        QVERIFY(entry);
        QCOMPARE(UserAccount::loginName(), QString::fromLocal8Bit(entry->pw_name));
    }
};

QTEST_GUILESS_MAIN(DefaultPlayerNameTest)
#include "tst_defaultplayername.moc"
