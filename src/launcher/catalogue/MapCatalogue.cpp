// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MapCatalogue.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include "catalogue/MapPreviewDelegate.h"
#include "catalogue/MapTextDelegate.h"
#include "catalogue/MapsSearch.h"
#include "catalogue/PaintThrottle.h"
#include "core/catalogue/PreviewCache.h"
#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/widgets/AccessibleAnnouncement.h"
#include "platform/widgets/UniformRowHeader.h"

namespace {

// Every row of the map table has this height, whatever its preview's size.
constexpr int mapRowHeight = 48;
// While a scan fills the list, the table repaints this often rather than after every batch.
constexpr int scanPaintMilliseconds = 100;
// A keystroke in the search holds the scan's records back this long: its result is painted
// first.
constexpr int typingHoldMilliseconds = 10;

// What the Maps search looks in.
QStringList mapSearchKeys() {
    return {QStringLiteral("name"), QStringLiteral("text")};
}

}  // namespace

MapCatalogue::MapCatalogue(QWidget *p, ListModel *m, QProgressBar *bar, QObject *parent)
    : QObject(parent), page(p), maps(m), prog(bar) {
    scanner = new MapScanner(this);
    previews = new PreviewCache(PreviewCache::defaultBudgetBytes, this);
    // Each record comes with its search text, made on the scan thread from what the walk read.
    scanner->setSearchText([keys = mapSearchKeys()](const Map &map) {
        return ListModel::searchTextOf(Map::staticMetaObject, &map, keys);
    });
    connect(scanner, &MapScanner::recordsFound, this,
            [this](const QVariantList &records, const QByteArrayList &texts,
                   const ArrivalOrder &arranged) {
                if (maps)
                    maps->addObjects(records, texts, arranged);
            });
    connect(scanner, &MapScanner::finished, this, &MapCatalogue::scanFinished);
    if (maps)
        maps->setFilterKeys(mapSearchKeys());
    if (QTableView *found = page ? page->findChild<QTableView *>(QStringLiteral("maps")) : nullptr)
        setUpTable(found);
}

MapCatalogue::~MapCatalogue() = default;

void MapCatalogue::setUpTable(QTableView *view) {
    table = view;
    if (!maps)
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

    // Columns are never fitted to their contents either: that would ask every shown record
    // again on each change of the list. The description takes the width left over.
    QHeaderView *header = table->horizontalHeader();
    const QStringList columns = maps->columns();
    auto *texts = new MapTextDelegate(table);
    for (int column = 0; column < columns.size(); ++column) {
        const QString &name = columns.at(column);
        if (name == QLatin1String("image")) {
            table->setItemDelegateForColumn(column,
                                            new MapPreviewDelegate(mapRowHeight, previews, table));
            header->setSectionResizeMode(column, QHeaderView::Fixed);
            header->resizeSection(column, mapRowHeight * 4 / 3 + 4);
            continue;
        }
        table->setItemDelegateForColumn(column, texts);
        if (name == QLatin1String("text")) {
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
    // The preview is drawn from the cache; no other reader of the list decodes it.
    maps->setCellValue(QStringLiteral("image"), [](const QVariant &) { return QVariant(); });
    connect(previews, &PreviewCache::ready, table, [this] {
        if (table)
            table->viewport()->update();
    });

    // Screen readers hear which picture a preview is, and a mark with its column's title
    // ("Picture: yes"): they read a row cell by cell without the headers.
    maps->setAccessibleText(QStringLiteral("image"), [this](const QVariant &record) {
        const Map map = record.value<Map>();
        const Bundle &bundle = Bundle::main();
        if (previews->showsOwn(map))
            return bundle.localizedString(QStringLiteral("OwnPicture"));
        if (map.demo() && !bundle.imageNamed(QStringLiteral("Main")).isNull())
            return bundle.localizedString(QStringLiteral("DemoPicture"));
        return bundle.localizedString(QStringLiteral("NoPicture"));
    });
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

    auto *field = page->findChild<QLineEdit *>(QStringLiteral("mapsFilter"));
    new MapsSearch(page, field, page->findChild<QLabel *>(QStringLiteral("mapsCount")),
                   page->findChild<QPushButton *>(QStringLiteral("rescanMapsButton")), maps,
                   [this] { emit rescanRequested(); });

    painting = new PaintThrottle(table, scanPaintMilliseconds, this);
    // While a scan holds the table's repaints back, what was typed still shows at once, and
    // the records still to come wait until it has. A letter that leaves the rows as they were
    // repaints nothing.
    connect(maps, &QAbstractItemModel::modelReset, painting, &PaintThrottle::paintSoon);
    if (field) {
        connect(field, &QLineEdit::textChanged, scanner,
                [this] { scanner->holdBack(typingHoldMilliseconds); });
    }

    // Double-click and Return play the map, like the Play button.
    connect(table, &QAbstractItemView::activated, this, &MapCatalogue::playRequested);
}

void MapCatalogue::scan(const FileRoles::Table &roles, MapScanner::Locations where,
                        std::shared_ptr<const Map::Fallbacks> fallbacks) {
    if (prog) {
        prog->setRange(0, 0);
        prog->show();
    }
    // A scan is heard of on the Maps page; its end is said by the same source, so a short
    // scan says only that it ended.
    if (page && page->isVisible())
        AccessibleAnnouncement::announce(
            page, Bundle::main().localizedString(QStringLiteral("MapsScanStarted")));
    if (painting)
        painting->setActive(true);
    // Every record goes, those the search hides too: kept, they would come back twice.
    if (maps)
        maps->removeAllObjects();
    // The pictures are read again, as the descriptions are.
    previews->clear();
    // The records are arranged where they are found, by what the table sorts them by.
    if (maps && !maps->sortKey().isEmpty())
        scanner->setSortKey(maps->sortKey(), [column = maps->sortKey()](const Map &record) {
            return ListModel::valueOf(Map::staticMetaObject, &record, column).toString();
        });
    else
        scanner->setSortKey({}, nullptr);
    scanner->start(roles, std::move(where), std::move(fallbacks));
}

bool MapCatalogue::isScanning() const {
    return scanner->isScanning();
}

void MapCatalogue::scanFinished() {
    if (painting)
        painting->setActive(false);
    if (page && page->isVisible() && maps)
        AccessibleAnnouncement::announce(page, Bundle::main()
                                                   .localizedString(QStringLiteral("MapsScanEnded"))
                                                   .arg(maps->contentCount()));
    if (prog) {
        // Idle, the bar would only take room: it shows while a scan runs.
        prog->setRange(0, 1);
        prog->hide();
    }
    emit scanEnded();
}

std::optional<QString> MapCatalogue::chosenRequest() const {
    if (!maps)
        return std::nullopt;
    const QVariantList selected = maps->selectedObjects();
    if (selected.isEmpty() || !selected.first().canConvert<Map>())
        return std::nullopt;
    return selected.first().value<Map>().path();
}
