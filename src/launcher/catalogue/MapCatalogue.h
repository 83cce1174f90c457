// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "core/catalogue/FileRoles.h"
#include "core/catalogue/MapScanner.h"
#include "core/catalogue/map_record.h"

class ListModel;
class PaintThrottle;
class PreviewCache;
class QProgressBar;
class QTableView;
class QWidget;

// The Maps page's catalogue: the map table and what it shows, the scans that fill the map list
// and the hand-over of their records, the busy indicator, the search and the previews. The
// controller keeps its entry points (initMaps, playMap) and wires this to them: a rescan asked
// for on the page and a record chosen for play come out as signals.
class MapCatalogue : public QObject {
    Q_OBJECT
  public:
    // The Maps page, the list model behind its table and the busy indicator; all belong to the
    // window.
    MapCatalogue(QWidget *page, ListModel *maps, QProgressBar *prog, QObject *parent = nullptr);
    ~MapCatalogue() override;

    // Empties the list and scans again: the busy indicator shows until the last record is in.
    void scan(const FileRoles::Table &roles, MapScanner::Locations where,
              std::shared_ptr<const Map::Fallbacks> fallbacks);
    bool isScanning() const;
    // The play request of the first selected record, in the table's order; none when nothing is
    // selected.
    std::optional<QString> chosenRequest() const;

  signals:
    // The page asks for a new scan (its button, F5).
    void rescanRequested();
    // A record was activated in the table (Return, double-click): play the chosen one.
    void playRequested();
    // The newest scan has listed its last record.
    void scanEnded();

  private:
    void setUpTable(QTableView *table);
    void scanFinished();

    QPointer<QWidget> page;
    QPointer<ListModel> maps;
    QPointer<QProgressBar> prog;
    QPointer<QTableView> table;
    MapScanner *scanner = nullptr;
    PaintThrottle *painting = nullptr;  // the table's repaints while a scan fills it
    PreviewCache *previews = nullptr;
};
