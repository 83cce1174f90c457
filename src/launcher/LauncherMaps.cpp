// SPDX-License-Identifier: GPL-3.0-or-later
#include <QBuffer>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "Launcher.h"
#include "catalogue/MapPreviewDelegate.h"
#include "catalogue/MapsSearch.h"
#include "catalogue/PaintThrottle.h"
#include "core/catalogue/FileRoles.h"
#include "core/catalogue/MapScanner.h"
#include "core/catalogue/RegularFile.h"
#include "core/catalogue/map_record.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/UniformRowHeader.h"

namespace {

// Every row of the map table has this height, whatever its preview's size.
constexpr int mapRowHeight = 48;
// While a scan fills the list, the table repaints this often rather than after every batch:
// each repaint reads every shown record's preview and files from disk.
constexpr int scanPaintMilliseconds = 100;

// What the Maps search looks in.
QStringList mapSearchKeys() {
    return {QStringLiteral("name"), QStringLiteral("text")};
}

// What a screen reader says for a preview cell: which of the pictures the record shows.
QString previewName(const QVariant &record) {
    const Map map = record.value<Map>();
    const Bundle &bundle = Bundle::main();
    if (std::optional<QByteArray> bytes = RegularFile::read(map.storedPath() + ".jpg")) {
        QBuffer buffer(&*bytes);
        if (QImageReader(&buffer).canRead())
            return bundle.localizedString(QStringLiteral("OwnPicture"));
    }
    if (map.demo() && !bundle.imageNamed(QStringLiteral("Main")).isNull())
        return bundle.localizedString(QStringLiteral("DemoPicture"));
    return bundle.localizedString(QStringLiteral("NoPicture"));
}

}  // namespace

void Launcher::initMaps() {
    if (!mapScanner) {
        mapScanner = new MapScanner(this);
        connect(mapScanner, &MapScanner::recordsFound, this, [this](const QVariantList &records) {
            if (maps)
                maps->addObjects(records);
        });
        connect(mapScanner, &MapScanner::finished, this, &Launcher::mapScanEnded);
        connect(mapScanner, &MapScanner::searchTextsFound, this,
                [this](qsizetype first, const QByteArrayList &texts) {
                    if (maps)
                        maps->setSearchTexts(first, texts);
                });
        mapScanner->setSearchText([](const Map &map) {
            return ListModel::searchTextOf(QVariant::fromValue(map), mapSearchKeys());
        });
        setUpMapsTable();
    }

    if (prog) {
        prog->setRange(0, 0);
        prog->show();
    }
    // A scan is heard of on the Maps page; its end is said by the same source, so a short
    // scan says only that it ended.
    if (view2 && view2->isVisible())
        AccessibleAnnouncement::announce(
            view2, Bundle::main().localizedString(QStringLiteral("MapsScanStarted")));
    if (mapsPainting)
        mapsPainting->setActive(true);
    // Every record goes, those the search hides too: kept, they would come back twice.
    if (maps)
        maps->removeAllObjects();
    mapScanner->start(fileRoles, {&Launcher::hasUserdir, &Launcher::cwd, &Launcher::userdir},
                      Map::fallbacksFrom(Bundle::main()));
}

void Launcher::mapScanEnded() {
    if (mapsPainting)
        mapsPainting->setActive(false);
    if (view2 && view2->isVisible() && maps)
        AccessibleAnnouncement::announce(view2,
                                         Bundle::main()
                                             .localizedString(QStringLiteral("MapsScanEnded"))
                                             .arg(maps->contentCount()));
    if (!prog)
        return;
    // Idle, the bar would only take room: it shows while a scan runs.
    prog->setRange(0, 1);
    prog->hide();
}

void Launcher::playMap(QObject *) {
    if (!maps)
        return;
    const QVariantList selected = maps->selectedObjects();
    if (selected.isEmpty() || !selected.first().canConvert<Map>())
        return;
    playFile(selected.first().value<Map>().path());
}

void Launcher::setUpMapsTable() {
    auto *table = view2 ? view2->findChild<QTableView *>(QStringLiteral("maps")) : nullptr;
    if (!table || !maps)
        return;
    table->setVerticalHeader(new UniformRowHeader(table));
    // Rows keep one height and are never measured, so a long list scrolls without laying out
    // each row, and a preview is fitted to its row rather than the row to the preview.
    QHeaderView *rows = table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(mapRowHeight);
    rows->setDefaultSectionSize(mapRowHeight);
    rows->hide();
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);

    // Columns are never fitted to their contents either: that would read every shown record's
    // files again on each change of the list. The description takes the width left over.
    QHeaderView *header = table->horizontalHeader();
    const QStringList columns = maps->columns();
    for (int column = 0; column < columns.size(); ++column) {
        const QString &name = columns.at(column);
        if (name == QLatin1String("image")) {
            table->setItemDelegateForColumn(column, new MapPreviewDelegate(mapRowHeight, table));
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, mapRowHeight * 4 / 3 + 4);
        } else if (name == QLatin1String("text")) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        } else if (name.startsWith(QLatin1String("has"))) {
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            const QString title = maps->headerData(column, Qt::Horizontal).toString();
            header->resizeSection(column, header->fontMetrics().horizontalAdvance(title) + 24);
        } else {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            header->resizeSection(column, 160);
        }
    }

    // Screen readers hear which picture a preview is, and a mark with its column's title
    // ("Picture: yes"): they read a row cell by cell without the headers.
    maps->setAccessibleText(QStringLiteral("image"), previewName);
    for (const QString &mark :
         {QStringLiteral("hasImage"), QStringLiteral("hasText"), QStringLiteral("hasCfg")}) {
        const QString title =
            maps->headerData(int(columns.indexOf(mark)), Qt::Horizontal).toString();
        maps->setAccessibleText(mark, [mark, title](const QVariant &record) {
            const bool present = !ListModel::valueOf(record, mark).toString().isEmpty();
            Bundle &bundle = Bundle::main();
            return bundle.localizedString(QStringLiteral("MarkCell"))
                .arg(title, bundle.localizedString(present ? QStringLiteral("Yes")
                                                           : QStringLiteral("No")));
        });
    }

    maps->setFilterKeys(mapSearchKeys());
    new MapsSearch(view2, view2->findChild<QLineEdit *>(QStringLiteral("mapsFilter")),
                   view2->findChild<QLabel *>(QStringLiteral("mapsCount")),
                   view2->findChild<QPushButton *>(QStringLiteral("rescanMapsButton")), maps,
                   [this] { initMaps(); });

    mapsPainting = new PaintThrottle(table, scanPaintMilliseconds, this);

    // Double-click and Return play the map, like the Play button.
    connect(table, &QAbstractItemView::activated, this, [this, table] { playMap(table); });
}
