// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdio>

#include "LauncherApplication.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/PreferredLanguages.h"
#include "platform/bundle/StringsFile.h"
#include "platform/bundle/Translations.h"
#include "support/LauncherOutlets.h"
#include "support/LocaleEnvironment.h"
#include "support/TestSupport.h"

namespace {

// Backslashes are doubled first; the other way round, the backslash written for a line break would
// itself be doubled. A text of two lines, a and b, becomes a\nb on one line, which keeps one text
// to one line of the child's output. The reading side never turns this back, so the tests compare
// escaped texts with escaped texts.
QString escaped(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

// Every text a user can meet in the window and its pages, each under a name of its place:
// labels, button and box titles, tooltips, accessible names, placeholders, pop-up items, table
// headings and actions (toolbar items, context menus), shown or not.
QMap<QString, QString> shownTexts(const QList<QWidget *> &roots) {
    // A QMap keeps its keys sorted, so the key lists of two runs can be compared directly,
    // whatever order the widgets were visited in.
    QMap<QString, QString> out;
    // Blank texts are left out, so a text that is blank in one language and not in another shows
    // up as a difference between the key lists.
    const auto put = [&out](const QString &place, const QString &text) {
        if (!text.trimmed().isEmpty())
            out.insert(place, text);
    };
    // QAction::toolTip() falls back to the action's text when no tooltip was set, so one missing
    // translation can be listed under both :text and :toolTip.
    const auto putAction = [&put](const QString &place, QAction *action) {
        put(place + QStringLiteral(":text"), action->text());
        put(place + QStringLiteral(":toolTip"), action->toolTip());
        put(place + QStringLiteral(":statusTip"), action->statusTip());
    };
    for (QWidget *root : roots) {
        // The root itself comes first, then its descendants at every depth. A widget below two of
        // the roots is listed once for each, since every place starts with the root's name.
        QList<QWidget *> widgets{root};
        widgets += root->findChildren<QWidget *>();
        // Counting starts again for each root, as the root's name already keeps the places of
        // different roots apart.
        QHash<QString, int> seen;
        for (QWidget *w : widgets) {
            QString place =
                root->objectName() + u'/' +
                (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                           : w->objectName());
            // The counter is looked up under the place as it was before the number is added. Two
            // unnamed labels below view1 thus become view1/QLabel#0 and view1/QLabel#1. The
            // numbers follow the order of findChildren, so places match between two runs only if
            // the widgets are created in the same order.
            place += u'#' + QString::number(seen[place]++);
            put(place + QStringLiteral(":toolTip"), w->toolTip());
            put(place + QStringLiteral(":statusTip"), w->statusTip());
            put(place + QStringLiteral(":whatsThis"), w->whatsThis());
            put(place + QStringLiteral(":accessibleName"), w->accessibleName());
            put(place + QStringLiteral(":accessibleDescription"), w->accessibleDescription());
            if (w->isWindow())
                put(place + QStringLiteral(":windowTitle"), w->windowTitle());
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                put(place + QStringLiteral(":text"), b->text());
            if (auto *l = qobject_cast<QLabel *>(w))
                put(place + QStringLiteral(":text"), l->text());
            if (auto *g = qobject_cast<QGroupBox *>(w))
                put(place + QStringLiteral(":title"), g->title());
            if (auto *e = qobject_cast<QLineEdit *>(w))
                put(place + QStringLiteral(":placeholderText"), e->placeholderText());
            if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
                put(place + QStringLiteral(":specialValueText"), s->specialValueText());
            // A QSpinBox is a QAbstractSpinBox too, so it passes through the branch above as well
            // as this one; these casts are not alternatives.
            if (auto *s = qobject_cast<QSpinBox *>(w)) {
                put(place + QStringLiteral(":prefix"), s->prefix());
                put(place + QStringLiteral(":suffix"), s->suffix());
            }
            if (auto *c = qobject_cast<QComboBox *>(w)) {
                put(place + QStringLiteral(":placeholderText"), c->placeholderText());
                for (int i = 0; i < c->count(); ++i)
                    put(place + QStringLiteral(":item%1").arg(i), c->itemText(i));
            }
            if (auto *t = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < t->count(); ++i) {
                    put(place + QStringLiteral(":tab%1").arg(i), t->tabText(i));
                    put(place + QStringLiteral(":tabToolTip%1").arg(i), t->tabToolTip(i));
                }
            // A view may have no model yet, hence the second condition. The role's number is part
            // of the place: the first column gives heading0.0 for its title and heading0.3 for its
            // tooltip. A heading the model has no data for turns into an empty string, which put
            // drops.
            if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model())
                for (int i = 0; i < v->model()->columnCount(); ++i)
                    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                        put(place + QStringLiteral(":heading%1.%2").arg(i).arg(role),
                            v->model()->headerData(i, Qt::Horizontal, role).toString());
            // These are the actions attached to this widget, so an action shared by a toolbar and
            // a menu is listed at each of them, by its position there.
            const QList<QAction *> actions = w->actions();
            for (int i = 0; i < actions.size(); ++i)
                putAction(place + QStringLiteral(":action%1").arg(i), actions[i]);
        }
    }
    // Qt's own texts, from its standard buttons and its text fields' menus.
    for (const auto &[context, text] :
         std::initializer_list<std::pair<const char *, const char *>>{{"QPlatformTheme", "Cancel"},
                                                                      {"QPlatformTheme", "Close"},
                                                                      {"QLineEdit", "&Undo"},
                                                                      {"QLineEdit", "Select All"},
                                                                      {"QShortcut", "Ctrl"}})
        put(QStringLiteral("Qt/%1/%2").arg(QString::fromLatin1(context), QString::fromLatin1(text)),
            QCoreApplication::translate(context, text));
    return out;
}

// The child mode: the launcher from its entry, with the bundle at argv[2]; once launching has
// finished it prints every text of its window as "place<TAB>text" lines and quits.
int printLauncherTexts(int argc, char **argv) {
    QApplication app(argc, argv);
    // The path is set before the LauncherApplication exists, so whatever asks for the main bundle
    // from here on gets the one at argv[2] instead of the test program's surroundings.
    Bundle::setMainBundlePath(QString::fromLocal8Bit(argv[2]));
    LauncherApplication application;
    // The lambda holds application by reference; that is sound because the object lives until
    // exec() has returned.
    QObject::connect(&application, &LauncherApplication::launched, [&application] {
        Launcher *launcher = application.launcher();
        QList<QWidget *> roots{outlets(launcher).window()};
        // A page pointer may be null, and such a page is skipped. It then leaves no places in the
        // output, which the comparison of key lists between two runs would show.
        for (QWidget *page :
             {outlets(launcher).view1(), outlets(launcher).view2(), outlets(launcher).view3(),
              outlets(launcher).view4(), outlets(launcher).view5()})
            if (page)
                roots << page;
        // All texts are gathered before the first is printed. They go out as UTF-8 whatever the
        // locale, which is how Installation::texts() decodes them. A tab inside a text needs no
        // escape, as the reader splits at the first tab only.
        const auto texts = shownTexts(roots);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            std::printf("%s\t%s\n", qPrintable(it.key()), escaped(it.value()).toUtf8().constData());
        std::fflush(stdout);
        // The quit waits for the next turn of the event loop. Called directly, it would run inside
        // the signal's emission, and would have no effect if the signal came before the loop had
        // started.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    // Only the program's name is passed on, so the launcher doesn't see the mode switch or the
    // bundle path as arguments of its own.
    return application.exec({QString::fromLocal8Bit(argv[0])});
}

// Words that German writes as English does; any other word of three letters or more left
// untranslated is English shown to a German user.
const QStringList sameInGerman{"vantamere", "DuskHollow", "Server", "Forum", "Name", "Text"};

// Tells only whether a text has a word of three letters or more outside sameInGerman, so a German
// sentence gives true as well. The answer means something just for a text that came out the same
// in both languages. "<b>Name</b>: Server" gives false, since the tag goes and both words are
// listed; "&Close" gives true. The ampersand has to go first, or a mnemonic inside a word would
// split it into pieces too short to count.
bool looksEnglish(QString text) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression word(QStringLiteral("\\p{L}{3,}"));
    text.remove(tags).remove(u'&');
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (!sameInGerman.contains(it.next().captured()))
            return true;
    return false;
}

// A throwaway installation: copies of the launcher's bundle and of a game beside it, in a
// temporary directory that is deleted along with this object. Tests may damage the files under
// resources() freely, as these are copies. make() must have returned true before texts() is
// called.
struct Installation {
    QTemporaryDir dir;
    QString bundle() const { return dir.path() + QStringLiteral("/apps/Launcher.app"); }
    QString resources() const { return bundle() + QStringLiteral("/Contents/Resources"); }

    bool make() {
        const QString game = dir.path() + QStringLiteral("/apps/vantamere");
        const QString runtime = dir.path() + QStringLiteral("/run");
        // The steps run from left to right and stop at the first that fails, beginning with the
        // check that the temporary directory exists. The runtime directory is opened to its owner
        // alone, which is what the XDG base directory rules ask of XDG_RUNTIME_DIR.
        return dir.isValid() && copyTree(LAUNCHER_BUNDLE, bundle()) &&
               copyTree(STANDIN_GAME_APP, game + QStringLiteral("/vantamere.app")) &&
               copyTree(FIXTURES_DIR "/sample-game", game) && QDir().mkpath(runtime) &&
               QFile::setPermissions(runtime,
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The launcher's texts in `language`, run as a process of its own.
    QMap<QString, QString> texts(const QString &language) const {
        // The child starts from the real environment, so that library paths and the like still
        // work, and then has the parts that could sway the result replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The removal comes before LANGUAGE is set, so the new value survives even if LANGUAGE is
        // among the names removed.
        for (const char *name : LocaleEnvironment::variables)
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANGUAGE"), language);
        // Home, configuration, data and runtime directories all lie in the temporary directory, so
        // the user's own settings neither influence the launcher nor get changed by it.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/run"));
        // The offscreen platform lets the windows be built without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        // The child's warnings go straight to the test's own error output and stay out of the text
        // that is parsed below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The test program starts itself again. With its own name that makes three arguments, the
        // number main() asks for before it enters the child mode.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--print-launcher-texts"), bundle()});
        QMap<QString, QString> out;
        // An empty map is the sign of failure: the child took over 60 seconds or ended with a code
        // other than zero. Nothing is reported here, so callers must check the result for a place
        // they know.
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            return out;
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
            // Only the first tab separates, so "a<TAB>b<TAB>c" gives the place a with the text
            // b<TAB>c. Lines with no tab, or with nothing before it, are passed over; the empty
            // piece after the last line break is one of these.
            const qsizetype tab = line.indexOf(u'\t');
            if (tab > 0)
                out.insert(line.left(tab), line.mid(tab + 1));
        }
        return out;
    }
};

// Sorting makes the order independent of how the table stores its keys, so the first key reported
// as lacking is the same in each run.
QStringList stringsKeys(const QString &file) {
    QStringList keys = StringsFile::readFile(file).keys();
    keys.sort();
    return keys;
}

}  // namespace

// The tests climb from the parts to the whole: names taken from environment variables, lookup of
// single strings, loading of translation files, completeness of the tables and catalogues, and at
// last the texts of the running launcher. Qt Test calls each slot ending in _data first and then
// runs the slot of the same name once per row. Tests of single parts set the language within this
// process; the last one starts a child process per language through Installation.
class LocalizationTest : public QObject {
    Q_OBJECT
  private slots:
    void languagesFromTheEnvironment_data() {
        // Each row gives its values in the order of these columns. An empty string means that the
        // variable is not set at all, not that it is set to nothing.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << ""
                                     << "" << QStringList{};
        QTest::newRow("LANG") << ""
                              << ""
                              << ""
                              << "de_DE.UTF-8" << QStringList{"de_DE", "de"};
        // A name with a region is followed at once by its bare language, before the next name of
        // the list: fr_CA gives fr_CA and fr, then comes de. LANG is appended after the list, not
        // replaced by it.
        QTest::newRow("LANGUAGE list before LANG")
            << "fr_CA:de"
            << ""
            << ""
            << "en_US.UTF-8" << QStringList{"fr_CA", "fr", "de", "en_US", "en"};
        // Of the three variables only the first that is set counts, so neither de nor sv turns up
        // in the result.
        QTest::newRow("LC_ALL before LC_MESSAGES and LANG")
            << ""
            << "pt_BR.UTF-8"
            << "de_DE"
            << "sv_SE" << QStringList{"pt_BR", "pt"};
        QTest::newRow("LC_MESSAGES before LANG") << ""
                                                 << ""
                                                 << "de_AT"
                                                 << "sv_SE" << QStringList{"de_AT", "de"};
        QTest::newRow("C locale") << ""
                                  << ""
                                  << ""
                                  << "C.UTF-8" << QStringList{};
        QTest::newRow("codeset and modifier dropped")
            << ""
            << ""
            << ""
            << "de_DE.ISO-8859-15@euro" << QStringList{"de_DE", "de"};
        QTest::newRow("hyphen and case") << "DE-at"
                                         << ""
                                         << ""
                                         << "" << QStringList{"de_AT", "de"};
        // The name is refused as a whole, not trimmed to pt, and LC_ALL still hides LANG, so de_DE
        // isn't used either. A regular expression closed with $ would accept this name, because $
        // also matches before a final line break.
        QTest::newRow("a name ending in a line break") << ""
                                                       << "pt\n"
                                                       << ""
                                                       << "de_DE" << QStringList{};
        // Kept are languages of two or three letters and regions of up to eight characters.
        // Dropped are x_ab (language too short), abcd (too long), de_A (region too short),
        // de_ABCDEFGHI (nine characters) and de_AB_CD (two regions). A dropped name doesn't leave
        // its language behind either, which is why de is not expected.
        QTest::newRow("region of digits, three-letter language, lengths at their bounds")
            << "es_419:ast:x_ab:abcd:de_A:de_ABCDEFGHI:de_AB_CD:fr_ABCDEFGH"
            << ""
            << ""
            << "" << QStringList{"es_419", "es", "ast", "fr_ABCDEFGH", "fr"};
        // The entries with slashes, the empty one and C are each skipped without ending the list,
        // so the de after them is still found. POSIX in LANG adds nothing, like C.
        QTest::newRow("names that are no language skipped") << "../../etc:de/x::C:de"
                                                            << ""
                                                            << ""
                                                            << "POSIX" << QStringList{"de"};
    }
    void languagesFromTheEnvironment() {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // This starts out empty rather than as a copy of the system's environment, so the locale
        // of the machine running the test has no say.
        QProcessEnvironment env;
        const QList<std::pair<QString, QString>> values{
            {"LANGUAGE", language}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
        for (const auto &[name, value] : values)
            if (!value.isEmpty())
                env.insert(name, value);
        QCOMPARE(PreferredLanguages::fromEnvironment(env), expected);
    }

    // A text the wanted language lacks, or cannot give because its file is broken, comes from
    // the next language that has it, and at last from English.
    void stringsFallBackKeyByKey_data() {
        QTest::addColumn<QString>("language");
        // For fr and de a null array and an empty one differ: QByteArray() means that no file is
        // written, QByteArray("") that an empty file is. The rows "missing" and "empty" depend on
        // this.
        QTest::addColumn<QByteArray>("fr");
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QStringList>("expected");  // the texts of A, B, C
        const QByteArray de = "\"A\" = \"A-de\";\n\"B\" = \"B-de\";\n\"C\" = \"C-de\";\n";
        QTest::newRow("complete") << "de" << QByteArray() << de
                                  << QStringList{"A-de", "B-de", "C-de"};
        QTest::newRow("partial") << "de" << QByteArray() << QByteArray("\"B\" = \"B-de\";")
                                 << QStringList{"A-en", "B-de", "C-en"};
        // What was read before the break is kept and everything after it is lost. C comes from
        // English although its own line is well formed.
        QTest::newRow("broken after its first entry")
            << "de" << QByteArray() << QByteArray("\"A\" = \"A-de\";\n\"B\" = ;\n\"C\" = \"C-de\";")
            << QStringList{"A-de", "B-en", "C-en"};
        // The length is given because the data holds zero bytes, at which a plain C string would
        // end: eight bytes up to the last line break, two zeros and the seven of "garbage" make
        // 17.
        QTest::newRow("not a strings file")
            << "de" << QByteArray() << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 17)
            << QStringList{"A-en", "B-en", "C-en"};
        QTest::newRow("empty") << "de" << QByteArray() << QByteArray("")
                               << QStringList{"A-en", "B-en", "C-en"};
        QTest::newRow("missing") << "de" << QByteArray() << QByteArray()
                                 << QStringList{"A-en", "B-en", "C-en"};
        // The choice is made for each key, not for each file: the French file has only A, so B and
        // C come from the German one.
        QTest::newRow("second language fills in") << "fr:de" << QByteArray("\"A\" = \"A-fr\";")
                                                  << de << QStringList{"A-fr", "B-de", "C-de"};
        // English takes its place in the order like any other language. It has all three keys, so
        // the complete German file is never reached.
        QTest::newRow("English asked before German")
            << "en:de" << QByteArray() << de << QStringList{"A-en", "B-en", "C-en"};
    }
    void stringsFallBackKeyByKey() {
        QFETCH(QString, language);
        QFETCH(QByteArray, fr);
        QFETCH(QByteArray, de);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString resources = dir.filePath("L.app/Contents/Resources");
        QVERIFY(writeFile(resources + "/en.lproj/Localizable.strings",
                          "\"A\" = \"A-en\";\n\"B\" = \"B-en\";\n\"C\" = \"C-en\";\n"));
        // The test is isNull() and not isEmpty(), so that an empty array still creates its file.
        if (!fr.isNull())
            QVERIFY(writeFile(resources + "/fr.lproj/Localizable.strings", fr));
        if (!de.isNull())
            QVERIFY(writeFile(resources + "/de.lproj/Localizable.strings", de));
        // The language is set before the bundle is created and stays set through the lookups, so
        // the result doesn't depend on which of the two reads the environment.
        LocaleEnvironment locale({{"LANGUAGE", language}});
        const Bundle bundle(dir.filePath("L.app"));
        QCOMPARE((QStringList{bundle.localizedString("A"), bundle.localizedString("B"),
                              bundle.localizedString("C")}),
                 expected);
    }

    // The window's translation and Qt's own follow the language; a translation file that is
    // missing or broken leaves English.
    void windowTranslations_data() {
        // The damage column names what is done to the German .qm file before it is loaded; an
        // empty one leaves the file as it is. The german column speaks of the launcher's own texts
        // only, as Qt's are worked out in the test.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("german");
        QTest::newRow("German") << "de_DE"
                                << "" << true;
        QTest::newRow("English asked first") << "en:de"
                                             << "" << false;
        QTest::newRow("a language without translations") << "xx"
                                                         << "" << false;
        QTest::newRow("missing") << "de"
                                 << "remove" << false;
        QTest::newRow("empty") << "de"
                               << "empty" << false;
        QTest::newRow("not a translation file") << "de"
                                                << "garbage" << false;
        // Half the file is kept, so unlike the garbage row its beginning is still that of a real
        // translation file.
        QTest::newRow("cut short") << "de"
                                   << "truncate" << false;
    }
    void windowTranslations() {
        QFETCH(QString, language);
        QFETCH(QString, damage);
        QFETCH(bool, german);
        TestHome home;
        const QString qm = Bundle::main().resourcePath() + "/translations/launcher_de.qm";
        QFile file(qm);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == "remove")
            QVERIFY(file.remove());
        else if (damage == "empty")
            QVERIFY(file.resize(0));
        else if (damage == "garbage")
            QVERIFY(file.resize(0) && file.write("this is no translation file") > 0);
        else if (damage == "truncate")
            QVERIFY(file.resize(file.size() / 2));
        // Closing writes out buffered bytes, so the damage is on disk before Translations reads
        // the file. After remove() the file is closed already and this does nothing.
        file.close();

        LocaleEnvironment locale({{"LANGUAGE", language}});
        // The warning has to be announced before Translations is created. It is also required: Qt
        // Test fails the row if no message matching the file's name arrives. A removed file is
        // excepted, as no warning is expected for it.
        if (!damage.isEmpty() && damage != "remove")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("launcher_de.qm"));
        // The object is kept in a variable so that it lives through both comparisons below.
        const Translations translations(Bundle::main());
        QCOMPARE(QCoreApplication::translate("MainPage", "Player &name:"),
                 german ? QStringLiteral("Spieler&name:") : QStringLiteral("Player &name:"));
        // Qt's own texts come from Qt's translations, whatever became of ours.
        const bool qtGerman = language != "en:de" && language != "xx";
        // In the row "missing", for example, german is false but qtGerman is true: "Player &name:"
        // stays English while "Cancel" becomes "Abbrechen".
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 qtGerman ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
    }

    // Every language's strings table has every key of the English one, and reads to its end.
    void everyStringsTableIsComplete() {
        const QString resources = QStringLiteral(RESOURCES_DIR);
        const QStringList english = stringsKeys(resources + "/en.lproj/Localizable.strings");
        // With no English keys the loops below would have nothing to check and the test would
        // pass; the count of languages guards against the same for the folders.
        QVERIFY(!english.isEmpty());
        int languages = 0;
        for (const QString &folder : QDir(resources).entryList({"*.lproj"}, QDir::Dirs)) {
            if (folder == "en.lproj")
                continue;
            ++languages;
            // Reading stops at a broken entry, so the keys after it are missing here and the loop
            // below names the first of them. The check goes one way only: a key that English lacks
            // is not reported.
            const QStringList keys =
                stringsKeys(resources + u'/' + folder + "/Localizable.strings");
            for (const QString &key : english)
                QVERIFY2(keys.contains(key), qPrintable(folder + ": " + key));
        }
        QVERIFY(languages > 0);
    }

    // Every translatable text of the sources and forms has a translation in every catalogue.
    void everyCatalogueIsComplete() {
        const QDir translations(QStringLiteral(SOURCE_DIR "/translations"));
        const QStringList catalogues = translations.entryList({"launcher_*.ts"}, QDir::Files);
        QVERIFY(!catalogues.isEmpty());
        for (const QString &name : catalogues) {
            // lupdate rewrites the catalogue it is given, so it works on a copy and the source
            // tree stays unchanged. Texts of the sources that the catalogue lacks are added to the
            // copy as unfinished, which is how the scan below finds them.
            QTemporaryDir dir;
            const QString copy = dir.filePath(name);
            QVERIFY(QFile::copy(translations.filePath(name), copy));
            QProcess lupdate;
            // Errors are merged into the normal output so that the readAll() below can show them
            // if lupdate fails.
            lupdate.setProcessChannelMode(QProcess::MergedChannels);
            lupdate.start(QStringLiteral(LUPDATE_EXECUTABLE),
                          {"-silent", "-locations", "none", QStringLiteral(SOURCE_DIR "/src"),
                           QStringLiteral(SOURCE_DIR "/resources/ui"), "-ts", copy});
            QVERIFY(lupdate.waitForFinished(60000));
            QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&file);
            // Both carry over from one element to the next. In a .ts file the context's name comes
            // before its messages and a message's source before its translation, so at each
            // translation they hold the values that belong to it.
            QString context, source;
            QStringList untranslated;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("name"))
                    context = xml.readElementText();
                else if (xml.name() == QLatin1String("source"))
                    source = xml.readElementText();
                else if (xml.name() == QLatin1String("translation")) {
                    const auto type = xml.attributes().value("type");
                    // These entries belong to texts no longer found in the sources, so a lack of
                    // translation there doesn't matter.
                    if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                        continue;
                    // An entry marked unfinished counts as lacking even if it has some text; one
                    // without the mark counts only if it is empty.
                    if (type == QLatin1String("unfinished") || xml.readElementText().isEmpty())
                        untranslated << context + u'/' + source;
                }
            }
            QVERIFY2(untranslated.isEmpty(),
                     qPrintable(name + " lacks: " + untranslated.join(QStringLiteral(" | "))));
        }
    }

    // Under a German desktop no page shows an English text, and with the German files broken
    // every page shows the English ones.
    void pagesFollowTheLanguage() {
        Installation inst;
        QVERIFY(inst.make());
        const auto english = inst.texts("en");
        // texts() gives an empty map when the child fails, and two empty maps would agree with
        // each other. A place known to exist shows that the launcher really ran.
        QVERIFY(english.contains("view1/playButton#0:text"));
        const auto german = inst.texts("de");
        // Equal key lists mean that both runs built the same widgets in the same order, so each
        // German text can be held against the English one of the same place.
        QCOMPARE(german.keys(), english.keys());
        // A text is reported only if it is the same in both languages and also has a word that
        // sameInGerman doesn't list. An unchanged "Server" therefore passes, as does a text of
        // digits alone.
        QStringList left;
        for (auto it = english.cbegin(); it != english.cend(); ++it)
            if (german.value(it.key()) == it.value() && looksEnglish(it.value()))
                left << it.key() + " = " + it.value();
        QVERIFY2(left.isEmpty(), qPrintable("English under German: " + left.join(" | ")));

        // The German files are spoilt only now, after the sound German run. Each call of texts()
        // starts a new process, so the next one reads them afresh. The strings table breaks off
        // before its first value, so it yields no entry.
        QVERIFY(writeFile(inst.resources() + "/translations/launcher_de.qm", "broken"));
        QVERIFY(writeFile(inst.resources() + "/de.lproj/Localizable.strings", "\"Main\" = "));
        // Qt's own texts (the key names in the toolbar's tooltips) still come from Qt's
        // translations; every text of ours is the English one.
        const auto broken = inst.texts("de");
        QCOMPARE(broken.keys(), english.keys());
        const QString ctrl = broken.value("Qt/QShortcut/Ctrl");
        // The name must not be empty, because QString::replace() with an empty search text would
        // insert "Ctrl" between all characters.
        QVERIFY(!ctrl.isEmpty());
        // Qt still translates the key's name, so a tooltip with "Strg+Q" is turned back to
        // "Ctrl+Q" before it is compared with the English one. Places starting with Qt/ are left
        // out, as German is right for them.
        QStringList changed;
        for (auto it = broken.cbegin(); it != broken.cend(); ++it)
            if (!it.key().startsWith("Qt/") &&
                QString(it.value()).replace(ctrl, "Ctrl") != english.value(it.key()))
                changed << it.key() + " = " + it.value();
        QVERIFY2(changed.isEmpty(), qPrintable("Not English: " + changed.join(" | ")));
    }
};

// The child mode is chosen before a QApplication is created here, because printLauncherTexts()
// makes its own and a process may have only one at a time. The check for exactly three arguments
// also ensures that argv[2] exists. Any other command line goes to Qt Test with its usual options.
int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], "--print-launcher-texts") == 0)
        return printLauncherTexts(argc, argv);
    QApplication app(argc, argv);
    LocalizationTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_localization.moc"
