// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/ListModel.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMetaProperty>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <utility>

#include "platform/lists/WordFilter.h"

namespace {

// How many queries' matches are remembered.
constexpr size_t rememberedQueries = 12;
// A narrower query within fewer records than this reads their texts; within more, the index
// answers for all the records.
constexpr size_t indexedFrom = 2048;

// Asks for the stored type, not for what the value could be converted to.
bool isImage(const QVariant &value) {
    const int type = value.typeId();
    return type == QMetaType::QImage || type == QMetaType::QPixmap;
}

// A cell shows one line: each line end becomes a blank, so a description with a final line feed
// is not drawn as two lines shifted out of its row.
QString oneLine(QString text) {
    // The pair goes first, so that "a\r\nb" gets one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

// The view owns nothing: the word must outlive it unchanged.
std::string_view viewOf(const QByteArray &word) {
    return {word.constData(), size_t(word.size())};
}

// The byte classes a text must hold to match the words, and whether holding them suffices.
struct WordClasses {
    // The classes of all words are joined, while `suffice` holds only if it holds for each of
    // them. No words at all give no classes and true, which every text meets.
    quint64 classes = 0;
    bool suffice = true;
    void add(std::string_view word) {
        classes |= WordFilter::byteClasses(word);
        suffice = suffice && WordFilter::classesSuffice(word);
    }
    static WordClasses of(const QByteArrayList &words) {
        WordClasses result;
        for (const QByteArray &word : words)
            result.add(viewOf(word));
        return result;
    }
};

}  // namespace

ListModel::ListModel(QStringList columns, QObject *parent)
    : QAbstractTableModel(parent),
      columnNames(std::move(columns)),
      titles(columnNames),
      selectionModel(this) {
    // An interval of 0 runs freeSome() each time the event loop has handled what was waiting;
    // removeAllObjects() starts the timer.
    freeing.setInterval(0);
    connect(&freeing, &QTimer::timeout, this, &ListModel::freeSome);
    // A selection made by the user replaces the one held for hidden records. refilter() sets
    // `selecting` while it restores the selection, so its own changes do not count as such.
    connect(&selectionModel, &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selecting)
            held.clear();
    });
}

ListModel::~ListModel() = default;

void ListModel::freeSome() {
    // About 2 ms a turn of the event loop, so that a keystroke or a paint waits no longer: a
    // record takes a few microseconds to free, so the clock is read every hundred.
    QElapsedTimer spent;
    spent.start();
    while (!leftovers.empty() && spent.nsecsElapsed() < 2'000'000) {
        std::deque<Entry> &old = leftovers.back();
        for (int i = 0; i < 100 && !old.empty(); ++i)
            old.pop_back();
        if (old.empty())
            leftovers.pop_back();
    }
    if (leftovers.empty())
        freeing.stop();
}

QVariant ListModel::valueOf(const QVariant &record, const QString &name) {
    if (record.typeId() == QMetaType::QVariantMap)
        return record.toMap().value(name);
    if (record.typeId() == QMetaType::QVariantHash)
        return record.toHash().value(name);
    const QMetaObject *meta = record.metaType().metaObject();
    if (!meta)
        return {};
    return valueOf(*meta, record.constData(), name);
}

QVariant ListModel::valueOf(const QMetaObject &meta, const void *gadget, const QString &name) {
    // A table reads the same few values of the same kind of record many thousand times; looking
    // a property up by its name each time costs more than reading it.
    struct Known {
        const QMetaObject *meta = nullptr;
        QString name;
        int index = -1;
    };
    thread_local std::array<Known, 8> known;
    thread_local size_t nextKnown = 0;
    int index = -1;
    const auto found = std::find_if(known.begin(), known.end(), [&](const Known &k) {
        return k.meta == &meta && k.name == name;
    });
    if (found != known.end()) {
        index = found->index;
    } else {
        index = meta.indexOfProperty(name.toLatin1().constData());
        known[nextKnown++ % known.size()] = {&meta, name, index};
    }
    if (index < 0)
        return {};
    return meta.property(index).readOnGadget(gadget);
}

void ListModel::makeKey(Entry &entry) const {
    if (sortColumn < 0)
        entry.key.reset();
    else
        entry.key = SortKey::of(cellValue(entry.record, columnNames.at(sortColumn)).toString());
}

bool ListModel::before(Id a, Id b) const {
    if (sortColumn >= 0) {
        const int c = entries[a].key->compare(*entries[b].key);
        if (c != 0)
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return a < b;  // numbered as they came
}

// upperBound() gives the first row that comes after the record, so the record stands one row
// before it, if it is shown. With ids 4, 1, 3 in the rows, looking for 1 gives 2, and row 1 holds
// it. For a hidden record that row holds another id, or is -1, and the answer is -1.
int ListModel::rowOf(Id id) const {
    const RowOrder &shown = rows();
    const int at = shown.upperBound(id, [this](Id a, Id b) { return before(a, b); }) - 1;
    return at >= 0 && shown.at(at) == id ? at : -1;
}

void ListModel::setSortKey(const QString &name, Qt::SortOrder newOrder) {
    // A name that is no column gives -1, which means arrival order.
    const int column = int(columnNames.indexOf(name));
    if (name == sortName && column == sortColumn && newOrder == order)
        return;
    sortName = name;
    sortColumn = column;
    order = newOrder;
    contentChanged();
    if (entries.empty())
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    // The ids are noted while the rows still have their old order; afterwards the same row numbers
    // would lead to other records.
    std::vector<Id> fromIds;
    fromIds.reserve(size_t(from.size()));
    for (const QModelIndex &index : from)
        fromIds.push_back(index.isValid() ? rows().at(index.row()) : Id(-1));

    // All keys come first, because before() reads them during the sort.
    for (Entry &entry : entries)
        makeKey(entry);
    std::vector<Id> sorted(entries.size());
    std::iota(sorted.begin(), sorted.end(), Id(0));
    std::sort(sorted.begin(), sorted.end(), [this](Id a, Id b) { return before(a, b); });
    all.assign(sorted);
    // The shown rows are picked out of the sorted ids, which keeps their order and saves a second
    // sort.
    if (filtering) {
        std::erase_if(sorted, [this](Id id) { return !shows(id); });
        matched.assign(sorted);
    }

    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        // rowOf() searches the new order, so this waits until both lists have been assigned.
        const int row = fromIds[size_t(i)] == Id(-1) ? -1 : rowOf(fromIds[size_t(i)]);
        to.append(row < 0 ? QModelIndex() : index(row, from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::sort(int column, Qt::SortOrder newOrder) {
    setSortKey(column >= 0 && column < columnNames.size() ? columnNames.at(column) : QString(),
               newOrder);
}

void ListModel::setColumnTitles(const QStringList &newTitles) {
    titles = newTitles;
    emit headerDataChanged(Qt::Horizontal, 0, int(columnNames.size()) - 1);
}

QVariantList ListModel::arrangedObjects() const {
    QVariantList out;
    const RowOrder &shown = rows();
    out.reserve(shown.size());
    for (const Id id : shown.toVector())
        out.append(entries[id].record);
    return out;
}

// In order of arrival, hidden records included.
QVariantList ListModel::content() const {
    QVariantList out;
    out.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        out.append(entry.record);
    return out;
}

void ListModel::addObject(const QVariant &record) {
    addObjects({record});
}

void ListModel::addObjects(const QVariantList &batch, const QByteArrayList &searchTexts,
                           const ArrivalOrder &arranged) {
    if (batch.isEmpty())
        return;
    contentChanged();
    const Id first = Id(entries.size());
    const bool keyed = sortColumn >= 0 && arranged.column == sortName &&
                       arranged.keys.size() == size_t(batch.size()) &&
                       !cellValues.contains(sortName);
    for (qsizetype i = 0; i < batch.size(); ++i) {
        entries.push_back({batch.at(i), std::nullopt});
        if (keyed)
            entries.back().key = arranged.keys[size_t(i)];
        else
            makeKey(entries.back());
    }
    searched.resize(entries.size());
    if (searchTexts.size() == batch.size()) {
        for (qsizetype i = 0; i < searchTexts.size(); ++i)
            searched.set(first + Id(i), searchTexts.at(i));
        wordIndex.add(first, searchTexts);
    }
    std::vector<Id> arrived(size_t(batch.size()));
    std::iota(arrived.begin(), arrived.end(), first);
    const auto less = [this](Id a, Id b) { return before(a, b); };
    // Rows worked out where the records were: each record goes in on its own, in the order they
    // came, where its neighbours say it belongs.
    // The list holding just the records before these in their run, the rows need no check.
    const bool placedRun = arranged.sequence != 0 && arranged.first == first &&
                           (first == 0 || arranged.sequence == arrivalSequence);
    arrivalSequence = 0;
    if (keyed && order == Qt::AscendingOrder && arranged.rows.size() == size_t(batch.size())) {
        if (placedRun)
            arrivalSequence = arranged.sequence;
        for (size_t i = 0; i < arrived.size(); ++i) {
            const Id id = arrived[i];
            int at = arranged.rows[i];
            if (at < 0 || at > all.size() ||
                (!placedRun && ((at > 0 && !before(all.at(at - 1), id)) ||
                                (at < all.size() && !before(id, all.at(at))))))
                at = all.upperBound(id, less);
            if (!filtering)
                beginInsertRows({}, at, at);
            all.insert(at, &id, 1);
            if (!filtering)
                endInsertRows();
        }
        if (!filtering)
            return;
        std::erase_if(arrived, [this](Id id) { return !shows(id); });
        for (const Id id : arrived) {
            const int at = matched.upperBound(id, less);
            beginInsertRows({}, at, at);
            matched.insert(at, &id, 1);
            endInsertRows();
        }
        return;
    }
    std::sort(arrived.begin(), arrived.end(), less);

    // Each run of arrivals that lands between the same two rows goes in at once, the last run
    // first, so that the places found for the earlier runs still hold.
    const auto insert = [&](RowOrder &into, const std::vector<Id> &ids, bool tell) {
        size_t end = ids.size();
        while (end > 0) {
            const int at = into.upperBound(ids[end - 1], less);
            size_t begin = end - 1;
            if (at > 0) {
                const Id previous = into.at(at - 1);
                while (begin > 0 && before(previous, ids[begin - 1]))
                    --begin;
            } else {
                begin = 0;
            }
            const int n = int(end - begin);
            if (tell)
                beginInsertRows({}, at, at + n - 1);
            into.insert(at, ids.data() + begin, n);
            if (tell)
                endInsertRows();
            end = begin;
        }
    };
    insert(all, arrived, !filtering);
    if (filtering) {
        std::erase_if(arrived, [this](Id id) { return !shows(id); });
        insert(matched, arrived, true);
    }
}

void ListModel::removeObjects(const QVariantList &toRemove) {
    if (toRemove.isEmpty() || entries.empty())
        return;
    contentChanged();
    arrivalSequence = 0;
    // Records are numbered anew: the index no longer holds, and is not made again.
    wordIndex.clear();
    std::vector<bool> gone(entries.size(), false);
    if (toRemove.size() == rows().size() && toRemove == arrangedObjects()) {
        if (!filtering) {
            removeAllObjects();
            return;
        }
        for (const Id id : matched.toVector())
            gone[id] = true;
    } else {
        for (const QVariant &record : toRemove) {
            for (Id id = 0; id < entries.size(); ++id)
                if (!gone[id] && entries[id].record == record) {
                    gone[id] = true;
                    break;
                }
        }
    }
    const qsizetype count = std::count(gone.begin(), gone.end(), true);
    if (count == 0)
        return;
    held.clear();
    if (qsizetype(entries.size()) == count) {
        removeAllObjects();
        return;
    }

    // Few rows go one by one, so the view keeps its place; many at once, in one reset.
    const bool oneByOne = count <= 64;
    std::vector<Id> selected;
    if (oneByOne) {
        for (Id id = 0; id < entries.size(); ++id) {
            if (!gone[id])
                continue;
            const int row = rowOf(id);
            if (row >= 0) {
                beginRemoveRows({}, row, row);
                rows().removeAt(row);
                endRemoveRows();
            }
            if (filtering) {
                const int at = all.upperBound(id, [this](Id a, Id b) { return before(a, b); }) - 1;
                all.removeAt(at);
            }
        }
    } else {
        selected = selectedIds();
        beginResetModel();
    }

    // Renumber what stays, keeping the order of arrival.
    std::vector<Id> renumbered(entries.size(), Id(-1));
    std::deque<Entry> kept;
    for (Id id = 0; id < entries.size(); ++id) {
        if (gone[id])
            continue;
        renumbered[id] = Id(kept.size());
        kept.push_back(entries[id]);
    }
    searched.renumber(renumbered, kept.size());
    entries.swap(kept);
    if (oneByOne) {
        all.forEach([&](Id &id) { id = renumbered[id]; });
        matched.forEach([&](Id &id) { id = renumbered[id]; });
        return;
    }
    for (RowOrder *order : {&all, &matched}) {
        std::vector<Id> ids = order->toVector();
        std::erase_if(ids, [&](Id id) { return gone[id]; });
        for (Id &id : ids)
            id = renumbered[id];
        order->assign(ids);
    }
    endResetModel();
    std::erase_if(selected, [&](Id id) { return gone[id]; });
    for (Id &id : selected)
        id = renumbered[id];
    select(selected, std::nullopt);
}

void ListModel::removeAllObjects() {
    contentChanged();
    arrivalSequence = 0;
    if (entries.empty())
        return;
    beginResetModel();
    held.clear();
    // Gives the memory back, so rescans do not grow.
    searched.clear();
    wordIndex.clear();
    if (entries.size() < 10000) {
        std::deque<Entry>().swap(entries);
    } else {
        leftovers.push_back(std::move(entries));
        entries = {};
        freeing.start();
    }
    all.clear();
    matched.clear();
    std::vector<Id>().swap(rowsInAll);
    endResetModel();
}

QVariant ListModel::recordAt(int row) const {
    return row >= 0 && row < rows().size() ? entries[rows().at(row)].record : QVariant();
}

// The selection model gives its rows in no particular order; they are sorted to follow the table.
std::vector<ListModel::Id> ListModel::selectedIds() const {
    QModelIndexList selected = selectionModel.selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<Id> ids;
    for (const QModelIndex &index : selected)
        if (index.isValid() && index.row() < rows().size())
            ids.push_back(rows().at(index.row()));
    return ids;
}

QVariantList ListModel::selectedObjects() const {
    QVariantList out;
    for (const Id id : selectedIds())
        out.append(entries[id].record);
    return out;
}

// Each range spans the whole row, since selectedRows() reports only rows selected in every column.
// Hidden records are passed over, and if none is shown the selection is left as it is.
void ListModel::select(const std::vector<Id> &ids, std::optional<Id> current) {
    QItemSelection chosen;
    for (const Id id : ids) {
        const int row = rowOf(id);
        if (row >= 0)
            chosen.select(index(row, 0), index(row, columnCount() - 1));
    }
    if (!chosen.isEmpty())
        selectionModel.select(chosen, QItemSelectionModel::ClearAndSelect);
    const int currentRow = current ? rowOf(*current) : -1;
    // NoUpdate moves the current cell without touching the selection just made.
    if (currentRow >= 0)
        selectionModel.setCurrentIndex(index(currentRow, 0), QItemSelectionModel::NoUpdate);
}

void ListModel::setFilterKeys(const QStringList &names) {
    contentChanged();
    filterNames = names;
    // The texts were made from the values of the former keys. For the same reason the shown rows
    // tell nothing about the new matches, and the filter starts over.
    searched.forget();
    wordIndex.clear();
    if (filtering)
        refilter(false);
}

void ListModel::setFilterText(const QString &text) {
    if (text == filter)
        return;
    filter = text;
    QStringList newWords = WordFilter::words(text);
    // Another text with the same words would match the same records, so the rows stay untouched.
    if (newWords == words)
        return;
    // Compares with the former words, so it comes before they are replaced. Without a filter there
    // is no earlier result to narrow.
    const bool narrowing = filtering && !newWords.isEmpty() && WordFilter::narrows(words, newWords);
    words = std::move(newWords);
    wordBytes.clear();
    for (const QString &word : words)
        wordBytes.append(word.toUtf8());
    refilter(narrowing);
}

namespace {

// The search text of `text`: folded, as UTF-8. Plain ASCII folds to its lower case.
QByteArray foldedUtf8(const QString &text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *to = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return WordFilter::fold(text).toUtf8();
        *to++ = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
    }
    return bytes;
}

}  // namespace

QByteArray ListModel::searchTextOf(const QVariant &record, const QStringList &names) {
    QString text;
    for (const QString &name : names) {
        text += valueOf(record, name).toString();
        text += u'\n';  // no word spans two values
    }
    return foldedUtf8(text);
}

QByteArray ListModel::searchTextOf(const QMetaObject &meta, const void *gadget,
                                   const QStringList &names) {
    // Gathered in a buffer of the thread's own, as a scan makes one for every record.
    thread_local QString text;
    text.resize(0);
    for (const QString &name : names) {
        text += valueOf(meta, gadget, name).toString();
        text += u'\n';
    }
    return foldedUtf8(text);
}

void ListModel::setSearchTexts(qsizetype first, const QByteArrayList &texts) {
    contentChanged();
    // Texts that fall outside the records are skipped at both ends: with `first` at -2, the third
    // text goes to record 0.
    for (qsizetype i = 0; i < texts.size() && first + i < qsizetype(entries.size()); ++i) {
        if (first + i >= 0)
            searched.set(Id(first + i), texts.at(i));
    }
}

// Makes a text on first use and keeps it, so later queries only read it.
std::string_view ListModel::searchText(Id id) {
    if (!searched.known(id))
        searched.set(id, searchTextOf(entries[id].record, filterNames));
    return searched.at(id);
}

bool ListModel::shows(Id id) {
    if (words.isEmpty())
        return true;
    const WordClasses need = WordClasses::of(wordBytes);
    return matches(id, need.classes, need.suffice, wordBytes);
}

bool ListModel::matches(Id id, quint64 classes, bool classesSuffice, const QByteArrayList &of) {
    const std::string_view text = searchText(id);
    // Most texts lack a byte of some word, which the classes tell without reading the text.
    if (!searched.holds(id, classes))
        return false;
    return classesSuffice || WordFilter::matches(text, of);
}

std::vector<quint64> ListModel::matchingRecords() {
    // Texts not handed over are made now, as a filter over them would.
    if (!searchTextsKnown())
        for (Id id = 0; id < entries.size(); ++id)
            searchText(id);
    std::vector<std::string_view> looked;  // the words the index answers
    QByteArrayList read;                   // the others, of one byte
    WordClasses readClasses;
    for (const QByteArray &word : wordBytes) {
        const std::string_view w = viewOf(word);
        if (SearchIndex::answers(w)) {
            looked.push_back(w);
        } else {
            read.append(word);
            readClasses.add(w);
        }
    }
    const WordClasses need = WordClasses::of(wordBytes);
    std::vector<quint64> bits;
    const Id covered = looked.empty() ? 0 : wordIndex.match(looked, bits);
    bits.resize((entries.size() + 63) / 64, 0);
    // Most texts lack a byte of some word, which their classes tell without reading them.
    const auto keep = [&](Id from, Id to, quint64 c, bool enough, const QByteArrayList &of) {
        searched.keepHolding(from, to, c, bits);
        if (enough)
            return;
        for (size_t b = from / 64; b < bits.size() && b * 64 < to; ++b)
            for (quint64 w = bits[b]; w; w &= w - 1) {
                const Id id = Id(b * 64 + size_t(std::countr_zero(w)));
                if (id >= from && id < to && !WordFilter::matches(searched.at(id), of))
                    bits[b] &= ~(quint64(1) << (id % 64));
            }
    };
    if (!read.isEmpty() && covered > 0)
        keep(0, covered, readClasses.classes, readClasses.suffice, read);
    // Records past those indexed are read.
    if (covered < entries.size()) {
        const Id end = Id(entries.size());
        for (Id id = covered; id < end; id = (id / 64 + 1) * 64)
            bits[id / 64] |= ~quint64(0) << (id % 64);
        if (end % 64 != 0)
            bits[end / 64] &= (quint64(1) << (end % 64)) - 1;
        keep(covered, Id(entries.size()), need.classes, need.suffice, wordBytes);
    }
    return bits;
}

ListModel::Results ListModel::matching(bool narrowing) {
    const bool steady = std::exchange(queriedSinceChange, true);
    for (const Results &r : remembered)
        if (r->words == words)
            return r;
    const WordClasses need = WordClasses::of(wordBytes);
    auto result = std::make_shared<Result>();
    result->words = words;
    // What narrower words match lies within what the shown or a remembered result matched:
    // only those are looked at, already in the table's order.
    Results within;
    std::vector<Id> shown;
    const std::vector<Id> *inRows = nullptr;  // within's rows, or none for every record
    size_t inCount = entries.size();
    if (narrowing && shownResult) {
        within = shownResult;
    } else if (narrowing) {
        shown = matched.toVector();
        inRows = &shown;
        inCount = shown.size();
    }
    for (const Results &r : remembered)
        if (WordFilter::narrows(r->words, words) && r->count < (within ? within->count : inCount))
            within = r;
    if (within) {
        inRows = within->rows.get();
        inCount = within->count;
    }
    if (inRows && inCount < indexedFrom) {
        std::vector<Id> kept;
        kept.reserve(inCount);
        for (const Id id : *inRows)
            if (matches(id, need.classes, need.suffice, wordBytes))
                kept.push_back(id);
        result->count = kept.size();
        result->rows = std::make_shared<const std::vector<Id>>(std::move(kept));
        return result;
    }
    // Otherwise every record, looked up in the index or matched in arrival order, where the
    // texts lie one after the other, then taken in the table's order.
    const std::vector<quint64> bits = matchingRecords();
    for (const quint64 word : bits)
        result->count += size_t(std::popcount(word));
    // The same records as every record or as the narrower search started from: their rows.
    if (result->count == entries.size())
        return result;
    if (within && result->count == within->count) {
        result->rows = within->rows;
        return result;
    }
    // Few matches among many rows: each match is put at its row, then the rows are read off,
    // which costs about four looks at a row each, and a look at every row first when the rows of
    // the records are not known. Otherwise every row the matches lie among is looked at.
    const size_t looked = inRows ? inCount : entries.size();
    const bool ranked = rowsInAll.size() == entries.size();
    if (4 * result->count + (ranked ? 0 : entries.size()) < looked) {
        result->rows = std::make_shared<const std::vector<Id>>(rowsOf(bits, result->count));
        return result;
    }
    const auto has = [&](Id id) { return Id(bits[id / 64] >> (id % 64) & 1); };
    // One more place than the matches, written past the last as the rows are gone through.
    std::vector<Id> kept(result->count + 1);
    size_t n = 0;
    if (inRows) {
        for (const Id id : *inRows) {
            kept[n] = id;
            n += has(id);
        }
    } else if (ranked || !steady) {
        all.forEach([&](Id &id) {
            kept[n] = id;
            n += has(id);
        });
    } else {
        // Every row is looked at: each record's row is noted on the way, for the next query.
        rowsInAll.resize(entries.size());
        Id row = 0;
        all.forEach([&](Id &id) {
            rowsInAll[id] = row++;
            kept[n] = id;
            n += has(id);
        });
    }
    kept.resize(n);
    result->rows = std::make_shared<const std::vector<Id>>(std::move(kept));
    return result;
}

std::vector<ListModel::Id> ListModel::rowsOf(const std::vector<quint64> &bits, size_t count) {
    if (rowsInAll.size() != entries.size()) {
        rowsInAll.resize(entries.size());
        Id row = 0;
        all.forEach([&](Id &id) { rowsInAll[id] = row++; });
    }
    std::vector<quint64> chosen((size_t(all.size()) + 63) / 64, 0);
    for (size_t b = 0; b < bits.size(); ++b)
        for (quint64 w = bits[b]; w; w &= w - 1) {
            const Id row = rowsInAll[b * 64 + size_t(std::countr_zero(w))];
            chosen[row / 64] |= quint64(1) << (row % 64);
        }
    return all.pick(chosen, count);
}

void ListModel::refilter(bool narrowing) {
    std::vector<Id> wanted = selectedIds();
    wanted.insert(wanted.end(), held.begin(), held.end());
    std::optional<Id> current;
    const QModelIndex currentIndex = selectionModel.currentIndex();
    if (currentIndex.isValid() && currentIndex.row() < rows().size())
        current = rows().at(currentIndex.row());

    Results result;
    if (!words.isEmpty()) {
        result = matching(narrowing);
        if (std::find(remembered.begin(), remembered.end(), result) == remembered.end()) {
            // A few results, and never more numbers than a few times the records.
            const auto numbers = [](const Results &r) { return r->rows ? r->rows->size() : 0; };
            size_t total = numbers(result);
            for (const Results &r : remembered)
                total += numbers(r);
            while (!remembered.empty() &&
                   (remembered.size() >= rememberedQueries || total > 4 * entries.size())) {
                total -= numbers(remembered.front());
                remembered.pop_front();
            }
            remembered.push_back(result);
        }
    }
    // The same rows as shown (a letter more that matches the same records, a filter that
    // matches all): the view is told nothing, so it lays out and paints nothing, and the
    // selection stays as it is. The rows a filter shows are some of `all`, in its order, so as
    // many rows as `all` are `all`.
    const bool nowFiltering = bool(result);
    const bool showsAll = !filtering || matched.size() == all.size();
    const auto assign = [&] {
        if (!result)
            matched.clear();
        else if (result->every())
            matched = all;
        else
            matched.assign(*result->rows);
    };
    if (!result || result->every()
            ? showsAll
            : (shownResult && shownResult->rows == result->rows) || rows().holds(*result->rows)) {
        if (nowFiltering && !filtering)
            assign();
        filtering = nowFiltering;
        shownResult = result;
        return;
    }
    selecting = true;
    beginResetModel();
    filtering = nowFiltering;
    assign();
    shownResult = result;
    endResetModel();
    held.clear();
    for (const Id id : wanted)
        if (rowOf(id) < 0)
            held.push_back(id);
    select(wanted, current);
    selecting = false;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows().size();
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columnNames.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant &record = entries[rows().at(index.row())].record;
    const QString &name = columnNames.at(index.column());
    switch (role) {
        case recordRole:
            return record;
        case valueRole:
            return cellValue(record, name);
        case Qt::AccessibleTextRole:
            // Without a text of its own, a column is read out as it is displayed.
            if (const auto text = accessibleTexts.constFind(name); text != accessibleTexts.cend())
                return (*text)(record);
            [[fallthrough]];
        case Qt::DisplayRole: {
            const QVariant value = cellValue(record, name);
            // An image is given under the decoration role instead.
            if (isImage(value))
                return {};
            // Only strings are changed; other values keep their type.
            return value.typeId() == QMetaType::QString ? QVariant(oneLine(value.toString()))
                                                        : value;
        }
        case Qt::ToolTipRole: {
            // The whole text, line ends and all, where the cell may show only its start.
            const QVariant value = cellValue(record, name);
            if (isImage(value) || value.toString().isEmpty())
                return {};
            return value;
        }
        case Qt::DecorationRole: {
            const QVariant value = cellValue(record, name);
            return isImage(value) ? value : QVariant();
        }
        default:
            // Values may come from the disk: read them only for the roles that show them.
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles.at(section);
}

// Replaces what is read out for the column, leaving what is shown and sorted alone.
void ListModel::setAccessibleText(const QString &name, AccessibleText text) {
    accessibleTexts.insert(name, std::move(text));
}

// Keys already made are not made again here, so the function should be set before records are
// added.
void ListModel::setCellValue(const QString &name, CellValue value) {
    cellValues.insert(name, std::move(value));
}

// Display and sorting both come through here, so they agree. searchTextOf() reads the record
// itself, so the filter looks at the bare value.
QVariant ListModel::cellValue(const QVariant &record, const QString &name) const {
    if (const auto value = cellValues.constFind(name); value != cellValues.cend())
        return (*value)(record);
    return valueOf(record, name);
}
