// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "core/catalogue/FileRoles.h"
#include "platform/bundle/PropertyList.h"

namespace {

// An invalid QVariant leaves its key out altogether, which is how the rows make a type without a
// role or without extensions. Any other value goes in unchanged, whatever its kind, so rows can
// also build malformed entries.
QVariantMap type(const QVariant &role, const QVariant &extensions) {
    QVariantMap entry{{"CFBundleTypeName", "some type"}};
    if (role.isValid())
        entry.insert("CFBundleTypeRole", role);
    if (extensions.isValid())
        entry.insert("CFBundleTypeExtensions", extensions);
    return entry;
}

// Wraps the strings one by one, since a QStringList put into a QVariant would keep its own type
// and not be a QVariantList like the mixed lists in the rows.
QVariantList list(const QStringList &texts) {
    QVariantList out;
    for (const QString &text : texts)
        out.append(text);
    return out;
}

}  // namespace

using Table = FileRoles::Table;
// Lets a Kind be stored in a QVariant, which the "kind" column of kindOf_data() needs.
Q_DECLARE_METATYPE(FileRoles::Kind)

class FileRolesTest : public QObject {
    Q_OBJECT
  private slots:
    void fromDocumentTypes_data() {
        QTest::addColumn<QVariant>("types");
        QTest::addColumn<Table>("table");

        // An invalid QVariant is also what QVariantMap::value() gives for an absent key, so a
        // property list without document types leads to an empty table.
        QTest::newRow("no entry") << QVariant() << Table{};
        QTest::newRow("not a list") << QVariant("vmz") << Table{};
        QTest::newRow("two types")
            << QVariant(QVariantList{type("Editor", list({"vmz", "vmz2"})),
                                     type("Viewer", list({"vdm"}))})
            << Table{{"vmz", "Editor"}, {"vmz2", "Editor"}, {"vdm", "Viewer"}};
        // The override works per extension: "vmz" changes from Viewer to Editor, while "vdm",
        // which the later type doesn't name, keeps Viewer.
        QTest::newRow("later type wins")
            << QVariant(QVariantList{type("Viewer", list({"vmz", "vdm"})),
                                     type("Editor", list({"vmz"}))})
            << Table{{"vmz", "Editor"}, {"vdm", "Viewer"}};
        // Neither the full stop nor the case is normalised, so these are three separate keys. The
        // kindOf() rows for "VMZ" and "cfg" show what this means for lookups.
        QTest::newRow("stored as written")
            << QVariant(QVariantList{type("Editor", list({".vmz", "VMZ", "Vdm"}))})
            << Table{{".vmz", "Editor"}, {"VMZ", "Editor"}, {"Vdm", "Editor"}};
        QTest::newRow("type without role passed over")
            << QVariant(
                   QVariantList{type(QVariant(), list({"vmz"})), type("Viewer", list({"vdm"}))})
            << Table{{"vdm", "Viewer"}};
        // Covers both forms of having none: the key left out and an empty list.
        QTest::newRow("type without extensions adds nothing")
            << QVariant(QVariantList{type("Editor", QVariant()), type("Viewer", QVariantList{})})
            << Table{};
        // In turn: a string where a type belongs, a list as role, a bare string as extensions, and
        // a number and a map among the extensions. A bad element costs only itself, so "vdm" in
        // the last list still counts.
        QTest::newRow("values of the wrong kind passed over")
            << QVariant(QVariantList{QVariant("not a type"),
                                     type(QVariantList{"Editor"}, list({"vmz"})),
                                     type("Editor", QVariant("vmz")),
                                     type("Viewer", QVariantList{42, QVariantMap{}, "vdm"})})
            << Table{{"vdm", "Viewer"}};
        // An empty key could otherwise match a file that has no extension.
        QTest::newRow("empty extension passed over")
            << QVariant(QVariantList{type("Editor", list({"", "vmz"}))})
            << Table{{"vmz", "Editor"}};
    }
    void fromDocumentTypes() {
        QFETCH(QVariant, types);
        QFETCH(Table, table);
        QCOMPARE(FileRoles::fromDocumentTypes(types), table);
    }

    void kindOf_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<FileRoles::Kind>("kind");
        QTest::newRow("map") << "vmz" << FileRoles::Kind::Map;
        QTest::newRow("demo") << "vdm" << FileRoles::Kind::Demo;
        // The table gives "vpk" the role "None", which is still a role: being listed is what makes
        // a file count, and Viewer is what makes it a demo.
        QTest::newRow("any other role is a map") << "vpk" << FileRoles::Kind::Map;
        // Its role is "viewer" in lower case, which is not "Viewer", so it falls to Map like other
        // roles.
        QTest::newRow("role compared exactly") << "vdx" << FileRoles::Kind::Map;
        QTest::newRow("case counts") << "VMZ" << FileRoles::Kind::None;
        QTest::newRow("leading full stop never matches") << "cfg" << FileRoles::Kind::None;
        QTest::newRow("unknown") << "txt" << FileRoles::Kind::None;
        QTest::newRow("no extension") << "" << FileRoles::Kind::None;
    }
    void kindOf() {
        QFETCH(QString, extension);
        QFETCH(FileRoles::Kind, kind);
        // Written by hand and not read through fromDocumentTypes(), so a failure here points at
        // the lookup alone.
        const Table table{{"vmz", "Editor"},
                          {"vdm", "Viewer"},
                          {"vpk", "None"},
                          {"vdx", "viewer"},
                          {".cfg", "Editor"}};
        QCOMPARE(FileRoles::kindOf(table, extension), kind);
    }

    // What the launcher's own bundle declares.
    void bundleDocumentTypes() {
        // If the file can't be read as a map or lacks the key, the table comes out empty, both
        // lookups give None and the comparisons fail.
        const QVariantMap info = PropertyList::readFile(RESOURCES_DIR "/Info.plist").toMap();
        const Table table = FileRoles::fromDocumentTypes(info.value("CFBundleDocumentTypes"));
        QCOMPARE(FileRoles::kindOf(table, "vmz"), FileRoles::Kind::Map);
        QCOMPARE(FileRoles::kindOf(table, "vdm"), FileRoles::Kind::Demo);
    }
};

QTEST_GUILESS_MAIN(FileRolesTest)
#include "tst_fileroles.moc"
