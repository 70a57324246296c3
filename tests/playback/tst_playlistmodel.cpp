// Reordering and cleaning a play list, its removal rule and selection, the tag
// updater, and reading and writing list files through the test format plug-in.

#include "entity_music.h"
#include "globals.h"
#include "localdatabase.h"
#include "playbacktestsupport.h"
#include "playlistitem.h"
#include "playlistmodel.h"
#include "playlistparser.h"
#include "songkeyindex.h"
#include "tagupdater.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

namespace
{

// Slot 0 holds the name, slot 4 the play time as text and slot 8 the address. The caller owns the
// row until it gives it to a model; a row that no list takes has to be deleted by the test itself.
PlayListItem* makeItem(const QString& name, const QString& url = QString(), const QString& time = QString())
{
    auto* item = new PlayListItem;
    item->insert(0, name);
    item->insert(4, time);
    item->insert(5, QString());
    // Without an address the name gives one, so "a" becomes "/music/a.wav". Rows with different
    // names then differ in slot 8 too, and removeDuplicates() does not take them for the same
    // song.
    item->insert(8, url.isEmpty() ? QStringLiteral("/music/%1.wav").arg(name) : url);
    return item;
}

// The model is a child of `parent`, so a test that passes its local `owner` gets the model
// destroyed at its end. Adding to the empty list also makes row 0 current: reverseList() below
// relies on that without calling setCurrent().
PlayListModel* makeModel(const QStringList& names, QObject* parent)
{
    auto* model = new PlayListModel(QStringLiteral("model"), parent);
    QList<PlayListItem*> items;
    for (const QString& name : names)
        items << makeItem(name);
    model->add(items);
    return model;
}

// A song row of the store: its name is its key.
PlayListItem* keyedItem(const QString& key)
{
    PlayListItem* item = makeItem(key);
    // addStored() and holdsKey() tell songs apart by this key. As makeItem() got the key for a
    // name, two rows of the same key also have the same address unless a test overwrites slot 8.
    item->insert(PlayListItem::MusicKey, key);
    return item;
}

// Takes a copy of slot 0 in row order. Tests call it before and after a change and compare the two
// lists, so it must not hold on to rows that the change may delete.
QStringList names(PlayListModel* model)
{
    QStringList result;
    for (PlayListItem* item : model->items())
        result << item->value(0);
    return result;
}

} // namespace

// Each test builds its own models under a local `owner`, but the sort direction outlives them, as
// every model shares it. A test of sorting must therefore accept either direction at its first
// call and may rely only on the next one being the opposite.
class TestPlayListModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void sortAlternatesDirection_data();
    void sortAlternatesDirection();
    void sortDirectionIsSharedByEveryModel();
    void sortKeepsTheCurrentSong();
    void sortSelectionSortsAmongTheSelectedPlaces();
    void reverseList_data();
    void reverseList();
    void randomizeListKeepsEveryRow();
    void moveItems_data();
    void moveItems();
    void removeDuplicates();
    void removeInvalidItems();
    void removingRowsAndTheCurrentRow_data();
    void removingRowsAndTheCurrentRow();
    void removeSelectedSelectsTheRowThatTookThePlace();
    void rowBeingEditedIsNotDeleted();
    void queueHoldsOnlyRowsOfTheList();
    void aStoredBatchJoinsOnceAfterEveryChangeOfTheRows_data();
    void aStoredBatchJoinsOnceAfterEveryChangeOfTheRows();
    void aStoredBatchCostsItsRowsNotTheList();
    void aListKnowsItsSongsAfterManyRowsLeave();
    void songsWhoseKeysShareAHashAreTwoSongs_data();
    void songsWhoseKeysShareAHashAreTwoSongs();
    void itemModelFace();
    void tagUpdaterReadsTagsOrDeletesTheRow();
    void entityAtCarriesTheKeys();

    void loadListFileJoinsRelativePaths();
    void saveListFileThroughTheFormat();
    void listFileThatNoFormatClaimsIsIgnored();

private:
    // The working directory at the start, where the tests write their files. Each test uses file
    // names of its own; missing.wav, missing.tpl and saved.m3u must not exist here, since tests
    // rely on their absence.
    QString m_folder;
};

// Qt Test runs this slot before the others, and when a check in it fails it runs none of them. The
// plug-ins and the store therefore stand ready for every test below.
void TestPlayListModel::initTestCase()
{
    m_folder = QDir::currentPath();
    QVERIFY(PlaybackTest::installTestPlugins(m_folder + QStringLiteral("/plugins")));
    QVERIFY(PlaybackTest::openTestStore());
}

void TestPlayListModel::sortAlternatesDirection_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("ascending"); // names in ascending order of the key

    QTest::newRow("mode 1 sorts by name") << 1 << QStringList{"alpha", "bravo", "charlie"};
    // The times are "10:00", "9:59" and "9:60". As text "1" comes before "9", so "ten" leads
    // although it is the longest time but for none of the digits' value; "9:59" then comes before
    // "9:60".
    QTest::newRow("mode 2 sorts by play time as text") << 2 << QStringList{"ten", "nine", "zero"};
    QTest::newRow("an unknown mode sorts by name") << 7 << QStringList{"alpha", "bravo", "charlie"};
}

// Which way the first call sorts depends on the sorts made earlier in the run, so the first result
// may be either order. The second call has to give the other one.
void TestPlayListModel::sortAlternatesDirection()
{
    QFETCH(int, mode);
    QFETCH(QStringList, ascending);
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("sort"), &owner);
    if (mode == 2) {
        // "10:00" before "9:59": the digits compare as text.
        model->add(QList<PlayListItem*>{makeItem("nine", QString(), "9:59"),
                                        makeItem("zero", QString(), "9:60"),
                                        makeItem("ten", QString(), "10:00")});
    } else {
        // The starting order is neither the ascending nor the descending one, here and in the
        // branch above. A sort() that did nothing would thus fail at the first check.
        model->add(QList<PlayListItem*>{makeItem("charlie"), makeItem("alpha"), makeItem("bravo")});
    }
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());

    // Created after the rows were added, so that it counts the two sorts alone: one listChanged
    // for each call.
    QSignalSpy changed(model, &PlayListModel::listChanged);
    model->sort(mode);
    const QStringList first = names(model);
    QVERIFY2(first == ascending || first == descending, qPrintable(first.join(',')));
    model->sort(mode);
    QCOMPARE(names(model), first == ascending ? descending : ascending);
    QCOMPARE(changed.count(), 2);
}

// If each model kept a direction of its own, both first sorts would give the same order. As the
// direction is shared, the sort of `a` turns it for `b`: when `a` ends as a, b, c, then `b` ends
// as c, b, a.
void TestPlayListModel::sortDirectionIsSharedByEveryModel()
{
    QObject owner;
    PlayListModel* a = makeModel({"b", "a", "c"}, &owner);
    PlayListModel* b = makeModel({"b", "a", "c"}, &owner);
    a->sort(1);
    b->sort(1);
    QStringList reversed = names(a);
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(names(b), reversed);
}

void TestPlayListModel::sortKeepsTheCurrentSong()
{
    QObject owner;
    PlayListModel* model = makeModel({"d", "b", "a", "c"}, &owner);
    QVERIFY(model->setCurrent(1));
    // The row is remembered by pointer because its index depends on the direction: "b" ends at row
    // 1 when ascending and at row 2 when descending. The index and the current item must agree on
    // it either way.
    PlayListItem* current = model->currentItem();
    model->sort(1);
    QCOMPARE(model->currentItem(), current);
    QCOMPARE(model->item(model->currentIndex()), current);
}

void TestPlayListModel::sortSelectionSortsAmongTheSelectedPlaces()
{
    QObject owner;
    PlayListModel* model = makeModel({"x", "d", "y", "a", "z"}, &owner);
    // Places 1 and 3 hold "d" and "a". The sort may exchange these two only; x, y and z between
    // and around them keep their places.
    model->setSelected(1, true);
    model->setSelected(3, true);
    model->sortSelection(1);
    const QStringList result = names(model);
    QCOMPARE(result.at(0), QStringLiteral("x"));
    QCOMPARE(result.at(2), QStringLiteral("y"));
    QCOMPARE(result.at(4), QStringLiteral("z"));
    // Compared as a set because the direction of this first call is not known: the two places hold
    // either a, d or d, a.
    QCOMPARE(QSet<QString>({result.at(1), result.at(3)}), QSet<QString>({"a", "d"}));
    // The next call sorts the other way.
    const QString before = result.at(1);
    // Nothing is selected anew, so this also needs the selection to cover the same two places
    // after the first call.
    model->sortSelection(1);
    QVERIFY(names(model).at(1) != before);
}

void TestPlayListModel::reverseList_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("reversed");
    QTest::newRow("empty list") << QStringList() << QStringList();
    QTest::newRow("five rows keep the middle")
        << QStringList{"1", "2", "3", "4", "5"} << QStringList{"5", "4", "3", "2", "1"};
    QTest::newRow("four rows") << QStringList{"1", "2", "3", "4"} << QStringList{"4", "3", "2", "1"};
}

void TestPlayListModel::reverseList()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, reversed);
    QObject owner;
    PlayListModel* model = makeModel(rows, &owner);
    QSignalSpy changed(model, &PlayListModel::listChanged);
    model->reverseList();
    QCOMPARE(names(model), reversed);
    // One signal for the whole reversal, not one for each exchanged pair, and one for the empty
    // list as well.
    QCOMPARE(changed.count(), 1);
    // An empty list has no current row to read. Otherwise row 0, "1", was made current when the
    // rows were added, and the song stays current although it is now in the last place.
    if (!rows.isEmpty())
        QCOMPARE(model->currentItem()->value(0), QStringLiteral("1"));
}

void TestPlayListModel::randomizeListKeepsEveryRow()
{
    QObject owner;
    QStringList rows;
    // With 50 rows the chance that a fair shuffle returns the starting order is 1 in 50!, so the
    // check for a changed order does not fail by accident.
    for (int i = 0; i < 50; ++i)
        rows << QString::number(i);
    PlayListModel* model = makeModel(rows, &owner);
    QVERIFY(model->setCurrent(7));
    model->randomizeList();
    QStringList after = names(model);
    QVERIFY(after != rows);
    QCOMPARE(model->currentItem()->value(0), QStringLiteral("7"));
    QCOMPARE(model->item(model->currentIndex())->value(0), QStringLiteral("7"));
    // Both lists are sorted the same way, as text, before they are compared. They are equal just
    // when the shuffle neither lost nor doubled a row.
    std::sort(after.begin(), after.end());
    std::sort(rows.begin(), rows.end());
    QCOMPARE(after, rows);

    // With no rows there is nothing to draw from, yet the call must return normally and still
    // report listChanged once.
    PlayListModel* empty = makeModel({}, &owner);
    QSignalSpy changed(empty, &PlayListModel::listChanged);
    empty->randomizeList();
    QCOMPARE(changed.count(), 1);
}

// Each selected row is to move by `to` - `from` places. Five rows named after their starting
// places make it plain in `expected` where each one went.
void TestPlayListModel::moveItems_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    const QStringList five{"0", "1", "2", "3", "4"};
    // The distance is 2 - 1 = 1: rows 1 and 2 go to places 2 and 3, and "3", which was below the
    // block, takes place 1.
    QTest::newRow("block moves down by one")
        << QList<int>{1, 2} << 1 << 2 << QStringList{"0", "3", "1", "2", "4"};
    QTest::newRow("block moves up by one")
        << QList<int>{2, 3} << 2 << 1 << QStringList{"0", "2", "3", "1", "4"};
    // The distance is 0 - 3 = -3. Row 3 goes to place 0; row 2 would go to -1 and is not moved,
    // though it slides down to place 3 because "3" now stands above it.
    QTest::newRow("a row whose place would be above the top stays")
        << QList<int>{2, 3} << 3 << 0 << QStringList{"3", "0", "1", "2", "4"};
    // Row 4 would go to place 5, past the end. Row 3 stays as well, although its own target, 4,
    // lies inside the list: otherwise it would change places with its neighbour in the block.
    QTest::newRow("a block at the bottom does not move down") << QList<int>{3, 4} << 3 << 4 << five;
    // The distance would be 3 and would take row 1 to place 4, which exists. What stops the move
    // is therefore the -1 itself, not a target outside the list.
    QTest::newRow("from -1 moves nothing") << QList<int>{1} << -1 << 2 << five;
}

void TestPlayListModel::moveItems()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    QObject owner;
    PlayListModel* model = makeModel({"0", "1", "2", "3", "4"}, &owner);
    for (int row : selected)
        model->setSelected(row, true);
    model->moveItems(from, to);
    QCOMPARE(names(model), expected);
    // The first row is current from the start. Where a move pushes it down, as from place 0 to 1
    // in the third case, the index must follow it.
    QCOMPARE(model->item(model->currentIndex()), model->currentItem());
}

void TestPlayListModel::removeDuplicates()
{
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("dups"), &owner);
    // The names all differ and three rows share address "A", so the comparison must go by slot 8.
    // The first row of an address stays: a2 and a3 leave, a1 and b remain in their order.
    model->add(QList<PlayListItem*>{makeItem("a1", "A"), makeItem("b", "B"), makeItem("a2", "A"),
                                    makeItem("a3", "A")});
    QSignalSpy counted(model, &PlayListModel::countChanged);
    model->removeDuplicates();
    QCOMPARE(names(model), (QStringList{"a1", "b"}));
    // Two rows leave and countChanged comes twice, once for each row and not once for the call.
    QCOMPARE(counted.count(), 2);
}

void TestPlayListModel::removeInvalidItems()
{
    const QString wave = m_folder + QStringLiteral("/valid.wav");
    QVERIFY(PlaybackTest::writeWave(wave, 100));
    // This file exists but holds no audio, so a rule that only looked for the file on disk would
    // wrongly keep its row.
    QFile text(m_folder + QStringLiteral("/notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not audio");
    // Closing writes the buffered bytes out, so that the model sees the whole content. fileName()
    // still gives the path afterwards.
    text.close();

    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("invalid"), &owner);
    // One row for each outcome: an http address stays without a local file, an ftp address goes, a
    // real wave file stays, a path with no file goes, and a file that is not audio goes.
    model->add(QList<PlayListItem*>{makeItem("web", "http://127.0.0.1/a.mp3"),
                                    makeItem("ftp", "ftp://127.0.0.1/a.mp3"), makeItem("file", wave),
                                    makeItem("missing", m_folder + "/missing.wav"),
                                    makeItem("text", text.fileName())});
    model->removeInvalidItems();
    QCOMPARE(names(model), (QStringList{"web", "file"}));
}

void TestPlayListModel::removingRowsAndTheCurrentRow_data()
{
    // Rows "0" .. "4", row `current` current; `removed` taken out (one row:
    // removeAt, more: removeSelected). `currentAfter`: the current row's song
    // afterwards ("": no row is current, the song taken out plays on as no
    // row of the list); `next` and `previous`: what "下一首" and "上一首" make
    // current then.
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    QTest::newRow("removing current row 3: none is current, the row that followed plays next")
        << 3 << QList<int>{3} << ""
        << "4"
        << "2";
    // Row 0 has no row above it, so previous() wraps around to the last one, "4".
    QTest::newRow("removing current row 0: none is current, the row that followed plays next")
        << 0 << QList<int>{0} << ""
        << "1"
        << "4";
    // Nothing follows the last row, so next() wraps to "0", while previous() gives "3", now the
    // last row.
    QTest::newRow("removing the current last row: the first plays next") << 4 << QList<int>{4} << ""
                                                                         << "0"
                                                                         << "3";
    // Rows 0 and 4 remain. The place to go on from lies between them, so next() gives "4" and
    // previous() gives "0", skipping the removed neighbours on both sides.
    QTest::newRow("removing the current row among a selection: the row after the selection plays next")
        << 2 << QList<int>{1, 2, 3} << ""
        << "4"
        << "0";
    // Rows 1 and 3 remain, on either side of the song taken out. Removing row 0 as well shifts the
    // indexes, so the place to go on from has to be corrected for every removed row above it.
    QTest::newRow("removing the current row among rows apart: the row that followed it plays next")
        << 2 << QList<int>{0, 2, 4} << ""
        << "3"
        << "1";
    // The song "3" stays current while its index falls from 3 to 2.
    QTest::newRow("removing a row above moves the index up") << 3 << QList<int>{1} << "3"
                                                             << "4"
                                                             << "2";
    QTest::newRow("removing a row below keeps the current row") << 1 << QList<int>{3} << "1"
                                                                << "2"
                                                                << "0";
}

void TestPlayListModel::removingRowsAndTheCurrentRow()
{
    QFETCH(int, current);
    QFETCH(QList<int>, removed);
    QFETCH(QString, currentAfter);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    // A missing row gives an empty string, which matches the "" in the table. After the current
    // row was removed, currentItem() and the item at index -1 are both read through this.
    auto name = [](const PlayListItem* row) { return row ? row->value(0) : QString(); };
    // next() and previous() each change the current row, so each is tried on a fresh model in the
    // state right after the removal.
    for (const bool forward : {true, false}) {
        QObject owner;
        PlayListModel* model = makeModel({"0", "1", "2", "3", "4"}, &owner);
        QVERIFY(model->setCurrent(current));
        // The first row to be removed is queued beforehand. Removal must take it out of the queue
        // too, which would otherwise still point to a row that the list gave up.
        model->setQueued(model->item(removed.first()));
        if (removed.size() == 1) {
            model->removeAt(removed.first());
        } else {
            for (int row : removed)
                model->setSelected(row, true);
            model->removeSelected();
        }
        QCOMPARE(model->count(), 5 - removed.size());
        QVERIFY(model->isEmptyQueue());
        QCOMPARE(name(model->currentItem()), currentAfter);
        QCOMPARE(name(model->item(model->currentIndex())), currentAfter);
        if (currentAfter.isEmpty())
            QCOMPARE(model->currentIndex(), -1);
        // What plays after the song taken out, and what the song's end would
        // play.
        if (forward) {
            // nextItem() tells which row would play without going there, so it has to be asked
            // before next() moves on. Both must name the same row.
            QCOMPARE(name(model->nextItem()), next);
            QVERIFY(model->next());
            QCOMPARE(name(model->currentItem()), next);
        } else {
            QVERIFY(model->previous());
            QCOMPARE(name(model->currentItem()), previous);
        }
        QCOMPARE(name(model->item(model->currentIndex())), name(model->currentItem()));
    }
}

void TestPlayListModel::removeSelectedSelectsTheRowThatTookThePlace()
{
    QObject owner;
    PlayListModel* model = makeModel({"0", "1", "2", "3", "4"}, &owner);
    model->setSelected(2, true);
    model->setSelected(3, true);
    model->removeSelected();
    QCOMPARE(names(model), (QStringList{"0", "1", "4"}));
    // "4" moved up from row 4 to row 2, the place of the first removed row, and is the one
    // selected row now.
    QCOMPARE(model->selectedRows(), QList<int>{2});

    QSignalSpy listChanged(model, &PlayListModel::listChanged);
    QSignalSpy countChanged(model, &PlayListModel::countChanged);
    // With nothing selected no row leaves, yet the two calls together still give two listChanged
    // signals and one countChanged. Views that listen must cope with a signal that brings no
    // change.
    model->clearSelection();
    model->removeSelected();
    QCOMPARE(model->count(), 3);
    QCOMPARE(listChanged.count(), 2);
    QCOMPARE(countChanged.count(), 1);
}

// Flag 1 marks a row that someone outside the list still uses. Removal takes it out of the list
// but sets flag 2 instead of deleting it, and from then on the holder of the pointer must delete
// it.
void TestPlayListModel::rowBeingEditedIsNotDeleted()
{
    QObject owner;
    PlayListModel* model = makeModel({"0", "1"}, &owner);
    PlayListItem* edited = model->item(1);
    edited->setFlag(1);
    model->removeAt(1);
    QCOMPARE(model->count(), 1);
    QCOMPARE(edited->flag(), 2);
    delete edited;
}

void TestPlayListModel::queueHoldsOnlyRowsOfTheList()
{
    QObject owner;
    PlayListModel* model = makeModel({"0", "1"}, &owner);
    PlayListItem* elsewhere = makeItem("elsewhere");
    // The row belongs to no list, so the model must refuse it. The later next() then goes from row
    // 0 to row 1 as with an empty queue, and the test still owns the row and deletes it.
    model->setQueued(elsewhere);
    QVERIFY(model->isEmptyQueue());
    QVERIFY(!model->isQueued(elsewhere));
    // next() plays no row of another list.
    QVERIFY(model->setCurrent(0));
    QVERIFY(model->next());
    QCOMPARE(model->currentIndex(), 1);
    delete elsewhere;
}

void TestPlayListModel::aStoredBatchJoinsOnceAfterEveryChangeOfTheRows_data()
{
    // The list holds k0 .. k5 (and twice k2 for "a second row"), then its
    // rows change; then the store hands over `handed`: the songs the list
    // holds are dropped, the others join at its end.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("handed");
    QTest::addColumn<QStringList>("joins");
    QTest::newRow("nothing") << "" << QStringList{"k1", "k9"} << QStringList{"k9"};
    QTest::newRow("a row added") << "add" << QStringList{"k6", "k9"} << QStringList{"k9"};
    QTest::newRow("a page read") << "page" << QStringList{"k6", "k9"} << QStringList{"k9"};
    // removeAt(2) takes out k2, so k2 joins again when handed over, while k3 is still held and is
    // dropped.
    QTest::newRow("a row removed") << "removeAt" << QStringList{"k2", "k3"} << QStringList{"k2"};
    QTest::newRow("the selected rows removed")
        << "removeSelected" << QStringList{"k0", "k1", "k2"} << QStringList{"k1", "k2"};
    QTest::newRow("the other rows removed")
        << "removeUnselected" << QStringList{"k0", "k1"} << QStringList{"k1"};
    QTest::newRow("rows the store let go") << "removeWhere" << QStringList{"k4", "k5"} << QStringList{"k4"};
    // The added second row of k2 leaves and the first one stays, so the song is still held. Only
    // k9 joins.
    QTest::newRow("a row removed as a duplicate")
        << "removeDuplicates" << QStringList{"k2", "k9"} << QStringList{"k9"};
    // k2 was on two rows and one remains. A record that forgot the key at the first removal would
    // let k2 join a second time.
    QTest::newRow("one of two rows of a song removed") << "second" << QStringList{"k2"} << QStringList();
    QTest::newRow("cleared") << "clear" << QStringList{"k0", "k5"} << QStringList{"k0", "k5"};
    // clear() must empty the record of keys as well as the rows. Only k0 is added back, so k0 is
    // dropped and k5 joins.
    QTest::newRow("cleared and read again") << "clearAdd" << QStringList{"k0", "k5"} << QStringList{"k5"};
    QTest::newRow("sorted") << "sort" << QStringList{"k0", "k9"} << QStringList{"k9"};
    QTest::newRow("reversed") << "reverse" << QStringList{"k0", "k9"} << QStringList{"k9"};
    QTest::newRow("shuffled") << "shuffle" << QStringList{"k0", "k9"} << QStringList{"k9"};
    QTest::newRow("dragged") << "move" << QStringList{"k0", "k9"} << QStringList{"k9"};
}

void TestPlayListModel::aStoredBatchJoinsOnceAfterEveryChangeOfTheRows()
{
    QFETCH(QString, change);
    QFETCH(QStringList, handed);
    QFETCH(QStringList, joins);
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("model"), &owner);
    QList<PlayListItem*> rows;
    for (int i = 0; i < 6; ++i)
        rows << keyedItem(QStringLiteral("k%1").arg(i));
    model->add(rows);
    if (change == QLatin1String("add")) {
        model->add(keyedItem(QStringLiteral("k6")));
    } else if (change == QLatin1String("page")) {
        model->setPagedRead(std::make_shared<std::atomic<bool>>(false));
        model->addPage({keyedItem(QStringLiteral("k6"))}, true, 6);
    } else if (change == QLatin1String("removeAt")) {
        model->removeAt(2);
    } else if (change == QLatin1String("removeSelected")) {
        model->setSelected(1, true);
        model->setSelected(2, true);
        model->removeSelected();
    } else if (change == QLatin1String("removeUnselected")) {
        model->setSelected(0, true);
        model->removeUnselected();
    } else if (change == QLatin1String("removeWhere")) {
        model->removeRowsWhere([](PlayListItem* row) { return row->value(PlayListItem::MusicKey) == "k4"; });
    } else if (change == QLatin1String("removeDuplicates")) {
        PlayListItem* again = keyedItem(QStringLiteral("k2"));
        // removeDuplicates() goes by the address, so the new row must share slot 8 with the k2
        // already in the list. The count of 6 confirms that just one of the two rows left.
        again->insert(8, model->item(2)->value(8));
        model->add(again);
        model->removeDuplicates();
        QCOMPARE(model->count(), 6);
    } else if (change == QLatin1String("second")) {
        PlayListItem* second = keyedItem(QStringLiteral("k2"));
        // The same song at a different address: the two rows share their key and nothing removes
        // either of them as a duplicate by address.
        second->insert(8, QStringLiteral("/music/elsewhere.wav"));
        model->add(second);
        model->removeItem(second);
    } else if (change == QLatin1String("clear")) {
        model->clear();
    } else if (change == QLatin1String("clearAdd")) {
        model->clear();
        model->add(keyedItem(QStringLiteral("k0")));
    } else if (change == QLatin1String("sort")) {
        model->sort(1);
    } else if (change == QLatin1String("reverse")) {
        model->reverseList();
    } else if (change == QLatin1String("shuffle")) {
        model->randomizeList();
    } else if (change == QLatin1String("move")) {
        model->setSelected(0, true);
        model->moveItems(0, 3);
    }
    // Taken after the change, so the expected result is this order, whatever it is, followed by
    // the songs that join. That is why even the shuffled case can be compared exactly.
    const QStringList before = names(model);
    QList<PlayListItem*> batch;
    QList<qint64> links;
    for (const QString& key : handed) {
        batch << keyedItem(key);
        // The size is read before the value is appended, so the links run 100, 101 and so on, in
        // step with `batch`.
        links << 100 + links.size();
    }
    model->addStored(batch, links);
    QCOMPARE(names(model), before + joins);
    // storedUpTo() is the link of the last song that joined, not of the last one handed over. With
    // k2 and k3 handed over and only k2 joining it is 100, not 101; when none joins it stays 0.
    QCOMPARE(model->storedUpTo(), joins.isEmpty() ? qint64(0) : 100 + handed.indexOf(joins.last()));
}

void TestPlayListModel::aStoredBatchCostsItsRowsNotTheList()
{
    // The same songs handed over one at a time to a list of 100 rows and to
    // one of 20,000: every key looked up in any row on the way is counted
    // (the rows handed over and the list's own), and the long list costs not
    // one look more than the short one.
    QObject owner;
    const int handOvers = 10;
    // Builds a list of `length` rows and returns the key lookups that ten hand-overs cost. Each
    // hand-over has one new song and k7, which both list lengths hold, so the work asked for is
    // the same.
    auto lookups = [&owner](int length) {
        auto* model = new PlayListModel(QStringLiteral("list"), &owner);
        QList<PlayListItem*> rows;
        for (int i = 0; i < length; ++i)
            rows << keyedItem(QStringLiteral("k%1").arg(i));
        model->add(rows);
        model->setCurrent(length - 1);
        // The counter is shared by all rows and runs on through the whole program, so only the
        // difference counts. It is read after the list was filled, which keeps the cost of
        // building it out of the result.
        const quint64 before = PlayListItem::keyLookups();
        for (int i = 0; i < handOvers; ++i) {
            model->addStored({keyedItem(QStringLiteral("new%1").arg(i)), keyedItem(QStringLiteral("k7"))},
                             {2 * i + 1, 2 * i + 2});
        }
        // Read before the check below, because that check looks up a key itself and would add to
        // the count.
        const quint64 used = PlayListItem::keyLookups() - before;
        // Each new song joined at the end, the one the list holds did not.
        const bool joined = model->count() == length + handOvers &&
                            model->item(length)->value(PlayListItem::MusicKey) == QLatin1String("new0") &&
                            model->currentIndex() == length - 1;
        // The largest value stands for a run that joined the wrong songs. It is ruled out for the
        // short list below, since two failed runs would otherwise compare as equal.
        return joined ? used : ~quint64(0);
    };
    const quint64 shortList = lookups(100);
    const quint64 longList = lookups(20000);
    QVERIFY(shortList != ~quint64(0));
    // A counter that never moved would make both lists look equally cheap, so some lookups must
    // have been counted.
    QVERIFY(shortList > 0);
    QCOMPARE(longList, shortList);
}

void TestPlayListModel::aListKnowsItsSongsAfterManyRowsLeave()
{
    // Many rows join and leave (a song on two rows among them), so that the
    // list's record of its songs grows and shrinks again; then every song is
    // handed over: exactly those of no remaining row join.
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("many"), &owner);
    const int songs = 3000;
    QList<PlayListItem*> rows;
    for (int i = 0; i < songs; ++i)
        rows << keyedItem(QStringLiteral("k%1").arg(i));
    // Every tenth song gets a second row, 300 more, placed after the 3000 first rows. The name
    // "second" tells the two rows of a song apart, as their keys are equal.
    for (int i = 0; i < songs; i += 10) {
        PlayListItem* second = keyedItem(QStringLiteral("k%1").arg(i));
        second->insert(0, QStringLiteral("second"));
        rows << second;
    }
    model->add(rows);
    auto number = [](PlayListItem* row) { return row->value(PlayListItem::MusicKey).mid(1).toInt(); };
    // One of the two rows of a song.
    model->removeRowsWhere(
        [&](PlayListItem* row) { return number(row) % 20 == 0 && row->value(0) != QLatin1String("second"); });
    // This call and the next leave the songs whose number divides by 3. Of the first rows 1000 -
    // 50 = 950 remain, the 50 being those that also divide by 20, and of the second rows 100,
    // which makes 1050.
    model->removeRowsWhere([&](PlayListItem* row) { return number(row) % 3 == 1; });
    model->removeRowsWhere([&](PlayListItem* row) { return number(row) % 3 == 2; });
    // Going from the bottom up keeps the indexes still to come valid, as a removal shifts only the
    // rows below it. From row 1049 down to row 6 this takes out 150 rows and leaves 900.
    for (int row = model->count() - 1; row >= 0; row -= 7)
        model->removeAt(row);
    // The expected keys are gathered from the rows themselves, independently of the record the
    // model keeps, so that a fault in that record shows up in the comparison.
    QSet<QString> held;
    for (PlayListItem* row : model->items())
        held << row->value(PlayListItem::MusicKey);
    // The first row of k0 was removed and its second row stays, so at least one song is held
    // through its second row alone.
    QVERIFY(held.contains(QStringLiteral("k0")));
    QVERIFY(model->count() < (songs + songs / 10) / 3); // most rows left
    const QStringList before = names(model);
    QList<PlayListItem*> batch;
    QList<qint64> links;
    QStringList joins;
    for (int i = 0; i < songs; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        batch << keyedItem(key);
        links << i + 1;
        if (!held.contains(key))
            joins << key;
    }
    model->addStored(batch, links);
    QCOMPARE(names(model), before + joins);
}

// Two song keys of seven units each whose hashes in a list's table are the same.
QString sharedHashKey(bool second)
{
    // The arrays have no closing zero, so the length 7 must be passed to fromUtf16(). The pair
    // works only with the present SongKeyIndex::hashOf(); if that changes, another pair with equal
    // hashes has to be found.
    static const ushort first[] = {0x4f48, 0x6070, 0x588f, 0x82d3, 0x4eef, 0x7670, 0x4e00};
    static const ushort other[] = {0x829d, 0x8ff7, 0x935c, 0x87ee, 0x92f9, 0x78bd, 0x7a7d};
    return QString::fromUtf16(second ? other : first, 7);
}

void TestPlayListModel::songsWhoseKeysShareAHashAreTwoSongs_data()
{
    QTest::addColumn<bool>("bothHeld");
    QTest::addColumn<bool>("firstLeaves");
    QTest::addColumn<QStringList>("joined");
    // The list holds the first song: the second is not held, and joins.
    QTest::newRow("other song handed over") << false << false << QStringList{QStringLiteral("second")};
    // The list held both and the first left: it joins again, the second not.
    QTest::newRow("one of the two left") << true << true << QStringList{QStringLiteral("first")};
}

void TestPlayListModel::songsWhoseKeysShareAHashAreTwoSongs()
{
    QFETCH(bool, bothHeld);
    QFETCH(bool, firstLeaves);
    QFETCH(QStringList, joined);
    const QString first = sharedHashKey(false);
    const QString second = sharedHashKey(true);
    QVERIFY(first != second);
    // The condition the whole test rests on. Without it a changed hash function would leave the
    // test passing while no two keys met in the table any more.
    QCOMPARE(SongKeyIndex::hashOf(first), SongKeyIndex::hashOf(second));
    // Replaces the name, which keyedItem() set to the key, by a readable one, so that the expected
    // lists can say "first" and "second".
    auto named = [](const QString& key, const QString& name) {
        PlayListItem* row = keyedItem(key);
        row->insert(0, name);
        return row;
    };
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("list"), &owner);
    QList<PlayListItem*> rows{named(QStringLiteral("k1"), QStringLiteral("k1")),
                              named(first, QStringLiteral("first"))};
    if (bothHeld)
        rows << named(second, QStringLiteral("second"));
    model->add(rows);
    // Row 0 is k1, so row 1 is the first song. Its removal must take out its own entry and not
    // that of the second song, which has the same hash.
    if (firstLeaves)
        model->removeAt(1);
    QCOMPARE(model->holdsKey(first), !firstLeaves);
    QCOMPARE(model->holdsKey(second), bothHeld);
    const QStringList before = names(model);
    // Both songs are handed over in either case and exactly one is held, so exactly one joins. An
    // index that compared hashes alone would drop both.
    model->addStored({named(first, QStringLiteral("first")), named(second, QStringLiteral("second"))},
                     {1, 2});
    QCOMPARE(names(model), before + joined);
}

void TestPlayListModel::itemModelFace()
{
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("face"), &owner);
    // The tester checks the model's answers and signals at every change and reports a breach as a
    // test failure. It is attached before the first row is added so that it sees all changes.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->add(QList<PlayListItem*>{makeItem("c"), makeItem("a"), makeItem("b"), makeItem("d")});
    // A persistent index follows its row only if the model announces moves and reorderings
    // properly. It points to "a", and must still do so after the move, the sorts, the reversal and
    // the shuffle.
    QPersistentModelIndex held = model->index(1);
    QVERIFY(model->setCurrent(2));
    model->setSelected(1, true);
    model->setHovered(3, true);
    model->clearHovered();
    model->moveItems(1, 3);
    QCOMPARE(held.data().toString(), QStringLiteral("a"));
    model->sort(1);
    model->sortSelection(1);
    model->reverseList();
    model->randomizeList();
    QCOMPARE(held.data().toString(), QStringLiteral("a"));
    // From here on rows leave, and the held row may be among them, so `held` is not read again.
    model->removeAt(0);
    model->removeSelected();
    model->invertSelection();
    model->removeUnselected();
    model->selectAll();
    model->removeDuplicates();
    model->clear();
    // Adding after clear() shows that the emptied model starts again from row 0 and can be used
    // further.
    model->add(makeItem("e"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0)).toString(), QStringLiteral("e"));
}

void TestPlayListModel::tagUpdaterReadsTagsOrDeletesTheRow()
{
    const QString wave = m_folder + QStringLiteral("/tagged.wav");
    QVERIFY(PlaybackTest::writeWave(wave, 100, QStringLiteral("First title")));

    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("tags"), &owner);
    PlayListItem* stays = makeItem("old name", wave);
    stays->insert(9, wave);
    PlayListItem* goes = makeItem("removed", wave);
    model->add(QList<PlayListItem*>{stays, goes});

    // Each updater is tied to an object that stands for the editor, and acts when that object is
    // destroyed. Creating the updater sets flag 1 on its row.
    auto* editor1 = new QObject;
    auto* editor2 = new QObject;
    QPointer<TagUpdater> updater1 = new TagUpdater(editor1, stays);
    QPointer<TagUpdater> updater2 = new TagUpdater(editor2, goes);
    QCOMPARE(stays->flag(), 1);

    // The file changes while the editors still exist, so the new title can reach the row only
    // through the update at the editor's end.
    QVERIFY(PlaybackTest::retag(wave, QStringLiteral("Second title"), QStringLiteral("Someone")));
    model->removeItem(goes);
    // `goes` may still be read here because the flag kept removeItem() from deleting it. After
    // editor2 is destroyed the pointer must not be used again.
    QCOMPARE(goes->flag(), 2);
    QCOMPARE(model->count(), 1);

    delete editor1;
    delete editor2; // the updater deletes the row the list gave up
    // The tags are read during the deletion of the editor, so these values are checked at once.
    // The flag back at 0 means the list may delete the row itself again.
    QCOMPARE(stays->flag(), 0);
    QCOMPARE(stays->value(0), QStringLiteral("Second title"));
    // The updaters themselves go away later, through the event loop, so the test waits until both
    // QPointers have become null.
    QTRY_VERIFY(!updater1 && !updater2);
}

void TestPlayListModel::entityAtCarriesTheKeys()
{
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("entity"), &owner);
    PlayListItem* item = makeItem("song", "/site/a.mp3", "03:20");
    item->insert(3, QStringLiteral("4242"));
    item->insert(18, QStringLiteral("x"));
    item->insert(21, QStringLiteral("1024"));
    item->insert(15, QStringLiteral("key"));
    model->add(item);
    // The list has one row, so -1 and 1 lie just outside both ends and give no entity.
    QVERIFY(!model->entityAt(-1));
    QVERIFY(!model->entityAt(1));
    // entityAt() returns a new object that the caller must delete, which the scoped pointer does
    // even when a later check leaves the function early.
    QScopedPointer<Entity_Music> music(model->entityAt(0));
    QCOMPARE(music->musicid, 4242);
    QCOMPARE(music->name, QStringLiteral("song"));
    QCOMPARE(music->upload_url, QStringLiteral("/site/a.mp3"));
    QCOMPARE(music->playtime, QStringLiteral("03:20"));
    QCOMPARE(music->musictype, 0); // not a number
    QCOMPARE(music->filelength, 1024);
    QCOMPARE(music->musickey, QStringLiteral("key"));
}

void TestPlayListModel::loadListFileJoinsRelativePaths()
{
    QDir here(m_folder);
    QVERIFY(here.mkpath(QStringLiteral("lists/songs")));
    // Relative entries are joined to the canonical folder of the list file, which differs from
    // m_folder when that path goes through a symbolic link. The folder must exist by now, as
    // canonicalFilePath() gives an empty string for a missing path.
    const QString canonicalLists = QFileInfo(m_folder + QStringLiteral("/lists")).canonicalFilePath();
    QVERIFY(PlaybackTest::writeWave(m_folder + QStringLiteral("/lists/songs/a.wav"), 100));
    QVERIFY(PlaybackTest::writeWave(m_folder + QStringLiteral("/absolute.wav"), 100));
    // The ending is in capitals while other tests use .tpl, so the format has to be found whatever
    // the case of the letters.
    QFile list(m_folder + QStringLiteral("/lists/mix.TPL"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The line starting with # is a comment of the format and gives no row, which is why three
    // rows are expected from four lines.
    list.write("# a test list\nsongs/a.wav\n");
    list.write(QFile::encodeName(m_folder + QStringLiteral("/absolute.wav\n")));
    list.write("http://127.0.0.1:9/stream.mp3\n");
    list.close();

    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("list"), &owner);
    model->add(list.fileName());
    // The list file is read in the background, so the rows come in while the test runs the event
    // loop. The loader may still be busy when the third row appears, hence the separate wait after
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(model->count(), 3, 60000);
    QTRY_VERIFY(!model->isLoaderRunning());
    QStringList urls;
    for (PlayListItem* item : model->items())
        urls << item->value(8);
    // The file order is kept. Only the relative entry gets a folder in front; the absolute path
    // and the http address stay as they were written.
    QCOMPARE(urls, (QStringList{canonicalLists + QDir::separator() + QStringLiteral("songs/a.wav"),
                                m_folder + QStringLiteral("/absolute.wav"),
                                QStringLiteral("http://127.0.0.1:9/stream.mp3")}));
}

void TestPlayListModel::saveListFileThroughTheFormat()
{
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("save"), &owner);
    model->add(QList<PlayListItem*>{makeItem("a", "/m/a.wav"), makeItem("b", "http://127.0.0.1/b.mp3")});
    const QString path = m_folder + QStringLiteral("/saved.tpl");
    model->savePlaylist(path);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The format writes its heading line and then slot 8 of each row, one to a line. The names "a"
    // and "b" are not saved.
    QCOMPARE(saved.readAll(), QByteArray("# test list\n/m/a.wav\nhttp://127.0.0.1/b.mp3\n"));

    // A name that no format claims writes nothing.
    model->savePlaylist(m_folder + QStringLiteral("/saved.m3u"));
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/saved.m3u")));
}

void TestPlayListModel::listFileThatNoFormatClaimsIsIgnored()
{
    QObject owner;
    auto* model = new PlayListModel(QStringLiteral("ignored"), &owner);
    QFile list(m_folder + QStringLiteral("/other.m3u"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("/m/a.wav\n");
    list.close();
    // Two different reasons to ignore a file: this one exists but its ending belongs to no format,
    // while the next has a known ending but does not exist.
    model->loadPlaylist(list.fileName());
    model->loadPlaylist(m_folder + QStringLiteral("/missing.tpl"));
    // Checked before the count, because 0 rows would prove nothing while a loader was still at
    // work.
    QVERIFY(!model->isLoaderRunning());
    QCOMPARE(model->count(), 0);
}

// Supplies main() with an application object, which the tests that wait on the event loop need. As
// the class is declared in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestPlayListModel)
#include "tst_playlistmodel.moc"
