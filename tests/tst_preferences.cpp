#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

#include "platform/storage/Preferences.h"
#include "support/TestSupport.h"

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
  private slots:
    void missingKeysReadAsDefaults() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        QCOMPARE(prefs.integerForKey("fullscreen"), 0);
        QCOMPARE(prefs.boolForKey("userdir"), false);
        QVERIFY(!prefs.stringForKey("name").has_value());
        QVERIFY(!QFile::exists(dir.filePath("launcher.ini")));  // reading creates nothing
    }

    void valuesSurviveAReload_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asText");
        QTest::newRow("integer") << "server_maxclients" << QVariant(12) << 12 << true << "12";
        QTest::newRow("negative integer")
            << "server_maxclients" << QVariant(-3) << -3 << true << "-3";
        QTest::newRow("boolean true") << "userdir" << QVariant(true) << 1 << true << "true";
        QTest::newRow("boolean false") << "userdir" << QVariant(false) << 0 << false << "false";
        QTest::newRow("text") << "name" << QVariant("Ana Lúcia") << 0 << false << "Ana Lúcia";
        QTest::newRow("text with INI specials")
            << "server_options" << QVariant("-x a=b; [c] \"q\" \\ #") << 0 << false
            << "-x a=b; [c] \"q\" \\ #";
        QTest::newRow("empty text") << "advancedOptions" << QVariant("") << 0 << false << "";
    }
    void valuesSurviveAReload() {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, asInteger);
        QFETCH(bool, asBool);
        QFETCH(QString, asText);
        QTemporaryDir dir;
        const QString file = dir.filePath("sub/launcher.ini");
        {
            Preferences prefs(file);
            prefs.setObject(key, value);
            QCOMPARE(prefs.stringForKey(key).value_or("<none>"), asText);
        }
        Preferences reloaded(file);
        QCOMPARE(reloaded.integerForKey(key), asInteger);
        QCOMPARE(reloaded.boolForKey(key), asBool);
        QCOMPARE(reloaded.stringForKey(key).value_or("<none>"), asText);
    }

    void changeSignalNamesTheKey() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        QSignalSpy spy(&prefs, &Preferences::changed);
        prefs.setString("name", "Player");
        prefs.setBool("userdir", true);
        prefs.removeObject("name");
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QString("name"));
        QCOMPARE(spy.at(1).at(0).toString(), QString("userdir"));
        QVERIFY(!prefs.stringForKey("name").has_value());
    }

    void fileIsPrivateToItsOwner() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        Preferences prefs(file);
        prefs.setString("server_password", "hunter2");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        // Rewrites keep it private.
        prefs.setString("name", "x");
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void unreadableFileIsKeptBeforeTheFirstWrite_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("stray line") << QByteArray("[General]\nname=Ana\nthis is not ini\n");
        QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\xfe garbage", 13);
    }
    void unreadableFileIsKeptBeforeTheFirstWrite() {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        QVERIFY(writeFile(file, contents));
        Preferences prefs(file);
        QVERIFY(prefs.loadedBrokenFile());
        QCOMPARE(readAll(file), contents);  // reading alone leaves it as it was
        prefs.setString("name", "Player");
        const QStringList aside = QDir(dir.path()).entryList({"launcher.ini.unreadable-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(dir.filePath(aside.first())), contents);
        QCOMPARE(Preferences(file).stringForKey("name").value_or(""), QString("Player"));
        QVERIFY(!Preferences(file).loadedBrokenFile());
    }

    void emptyFileIsNotBroken() {
        QTemporaryDir dir;
        const QString file = dir.filePath("launcher.ini");
        QVERIFY(writeFile(file, ""));
        Preferences prefs(file);
        QVERIFY(!prefs.loadedBrokenFile());
        prefs.setInteger("fsaa", 4);
        QVERIFY(QDir(dir.path()).entryList({"launcher.ini.unreadable-*"}).isEmpty());
    }

    void failedWriteIsReported() {
        QTemporaryDir dir;
        // A file standing where the folder should be: no user, root included, can write there.
        QVERIFY(writeFile(dir.filePath("config"), "not a folder"));
        Preferences prefs(dir.filePath("config/vantamere/launcher.ini"));
        prefs.setString("name", "Player");
        QVERIFY(prefs.lastWriteFailed());
        QCOMPARE(prefs.stringForKey("name").value_or(""), QString("Player"));  // kept in memory
        QCOMPARE(readAll(dir.filePath("config")), QByteArray("not a folder"));
    }

    void readsAreSafeFromAnotherThread() {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath("launcher.ini"));
        std::atomic<bool> stop = false;
        std::atomic<int> reads = 0;
        QThread *reader = QThread::create([&] {
            while (!stop) {
                (void)prefs.boolForKey("userdir");
                (void)prefs.stringForKey("name");
                ++reads;
            }
        });
        reader->start();
        for (int i = 0; i < 50; ++i)
            prefs.setBool("userdir", i % 2);
        stop = true;
        reader->wait();
        delete reader;
        QVERIFY(reads > 0);
        QCOMPARE(prefs.boolForKey("userdir"), true);
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
