// The painted station list: hit areas, picture cache names, rows and the
// slider position, the expanded current row, presses, hovering, the wheel, the
// player state, and station pictures fetched once into a temporary file.
#include "globals.h"
#include "mediaplayer.h"
#include "picturereader.h"
#include "playlistitem.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "radioitem.h"
#include "radiolistwidget.h"
#include "radiomodel.h"
#include "radiotestsupport.h"
#include "standinsite.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{

const int kWidth = 270;
// Ten rows at the plain row pitch, so `visibleRows()` is 10 in the tests that keep the default
// height. With 25 rows in the model the furthest first row is then 25 - 10 = 15.
const int kTenRows = 10 * RadioListWidget::kRowPitch;

// A picture the site serves.
QByteArray pngBytes(const QColor& colour)
{
    // Filled with one opaque colour and saved without loss, so a test may compare a painted pixel
    // with exactly this colour.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Bitwise CRC-32 as PNG chunks carry it: start with all bits set, feed the low bit first, invert
// at the end. With a wrong checksum a reader could turn the file down for that alone, and the size
// test would prove nothing.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // `char` may be signed. Without the cast a byte such as 0x89 would be sign-extended and
        // flip the upper 24 bits too.
        crc ^= quint8(byte);
        // `0u - (crc & 1u)` is a mask: all ones when the bit about to be shifted out is 1, zero
        // when it is 0, so the polynomial is mixed in only in the first case.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds length, type, data and checksum in this order. The numbers go through QDataStream because
// its default byte order is big-endian, which is the order PNG uses.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    // The length counts the data alone, not the type or the checksum: 13 for the image header
    // below, 0 for the end chunk.
    out << quint32(data.size());
    // Appended to the array behind the stream's back. The stream still stands at byte 4, so
    // another write through `out` would overwrite the type.
    chunk += type + data;
    QByteArray crc;
    // The checksum covers type and data but not the length. The stream is a temporary, and the
    // bytes are in `crc` once the statement ends.
    QDataStream(&crc, QIODevice::WriteOnly) << crc32(type + data);
    return chunk + crc;
}

// A small PNG file that declares 20000 x 20000 pixels.
QByteArray hugePngHeader()
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    // Width, height, 8 bits per channel, colour type 6 (RGBA), then compression, filter and
    // interlace method: 4 + 4 + 5 = 13 bytes. Decoded at 4 bytes a pixel, this would take 20000 *
    // 20000 * 4 = 1.6 billion bytes.
    out << quint32(20000) << quint32(20000) << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    // The signature is given with its length of 8. The data chunk is only filler: the declared
    // size stands in the header chunk, which is all a reader needs to report it.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray(64, '\0')) + pngChunk("IEND", QByteArray());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with `init()` and `cleanup()`
// around each data row. The site and the player live through the whole run, while model, window
// and list are built anew by the tests, through `makeList()` or by filling `m_model` and calling
// `newList()`. Input goes in as events sent straight to the list, and results are read from its
// getters, its signals, the model's selection, a painted image or the site's request count.
class TestRadioList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hitAreas_data();
    void hitAreas();
    void pictureCacheNames_data();
    void pictureCacheNames();
    void sliderPosition_data();
    void sliderPosition();
    void removingStationsMovesTheFirstRowBack();
    void expandedRowTakesTwoSlots();
    void addStationRowIsDrawnEmptyAndIgnoresButtons_data();
    void addStationRowIsDrawnEmptyAndIgnoresButtons();
    void pressesEmitTheirSignals_data();
    void pressesEmitTheirSignals();
    void pressOnSelectedRowKeepsOnlyItAfterRelease();
    void hoveringSelectsAndShowsTheFrame();
    void wheelMovesThreeRowsPerNotch();
    void playerStateOfTheRadioList();
    void stationPictureIsFetchedOnceAndRenamedWhenWhole();
    void failedPictureIsNotKeptNorAskedAgainAtOnce();
    void droppedFilesAddNothing();
    void hugePictureIsNotDecoded();

private:
    // A list view of `n` stations (the add-station item last), ten rows high.
    void makeList(int n, int height = kTenRows);
    RadioModel* model() const { return m_model.get(); }
    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(const QPoint& at);
    void move(const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton);
    QImage paint();

    StandInSite m_site;
    MediaPlayer* m_player = nullptr;
    // Declared before `m_host`, so it is destroyed after it: members go in reverse order, and the
    // list holds a plain pointer to this model.
    std::unique_ptr<RadioModel> m_model;
    // The list sits in a window of its own, as on the page, so that it paints
    // on a transparent background.
    std::unique_ptr<QWidget> m_host;
    // Owned by `m_host` as its child. It dangles once the host is reset, until `newList()` or
    // `cleanup()` sets it again.
    RadioListWidget* m_list = nullptr;
    // Needs `m_model` to be set, because the new list is given that model.
    void newList(int height = kTenRows);
};

void TestRadioList::initTestCase()
{
    // The site has to listen before the player's hosts are pointed at it. If a check in this slot
    // fails, Qt Test runs none of the test functions.
    QVERIFY(m_site.isListening());
    QVERIFY(RadioTest::setUpPlayer(&m_site));
    m_player = new MediaPlayer(this);
}

void TestRadioList::init()
{
    // Replies and request counts are per test. `hugePictureIsNotDecoded()` expects a total of 0
    // requests, which earlier fetches would spoil.
    m_site.clearRoutes();
    m_site.clearRequests();
}

void TestRadioList::cleanup()
{
    // The window goes first and takes the list with it, then the model the list was showing. This
    // slot also runs after a failed check, so the next test starts from nothing either way.
    m_host.reset();
    m_list = nullptr;
    m_model.reset();
}

void TestRadioList::newList(int height)
{
    // Deletes an earlier window together with its list, so `m_list` must not be used between here
    // and its new assignment.
    m_host.reset();
    m_host = std::make_unique<QWidget>();
    // Host and list get the same size, so list coordinates are window coordinates and the whole
    // list is visible.
    m_host->resize(kWidth, height);
    m_list = new RadioListWidget(m_host.get());
    m_list->resize(kWidth, height);
    m_host->show();
    m_list->setModel(m_model.get());
}

void TestRadioList::makeList(int n, int height)
{
    // The old list still points to the old model, which the next line destroys, so the list has to
    // go before it. This matters when a test calls `makeList()` twice, as the wheel test does.
    m_host.reset();
    m_model = std::make_unique<RadioModel>(QStringLiteral("value"), nullptr);
    QList<RadioItem*> items;
    for (int i = 1; i <= n; ++i)
        items << RadioTest::station(i, QStringLiteral("电台%1").arg(i), QStringLiteral("none/%1.png").arg(i),
                                    i);
    // This item makes n + 1 rows: `makeList(6)` gives stations with ids 1 to 6 in rows 0 to 5 and
    // the add-station item in row 6.
    items << RadioItem::makeAddStationItem();
    m_model->add(items);
    newList(height);
}

void TestRadioList::press(const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The pressed button is also given as held, as in a real press. `sendEvent()` returns after
    // the list has handled the event, so callers can check the result on the next line.
    QMouseEvent e(QEvent::MouseButtonPress, at, button, button, modifiers);
    QApplication::sendEvent(m_list, &e);
}

void TestRadioList::release(const QPoint& at)
{
    // The left button is the one released, so it is no longer among the held buttons.
    QMouseEvent e(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_list, &e);
}

void TestRadioList::move(const QPoint& at, Qt::MouseButtons buttons)
{
    // A move has no button that caused it. What is held goes into the second button argument, and
    // the default is a plain hover.
    QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_list, &e);
}

QImage TestRadioList::paint()
{
    // Without the window's background: what the list itself draws.
    QImage image(m_list->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Starting from transparent, an alpha above 0 afterwards
    // means that the list drew there.
    image.fill(Qt::transparent);
    m_list->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void TestRadioList::hitAreas_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("selecting");
    QTest::addColumn<int>("area");
    // The row's hit base. It has to equal the 10 that `hitAreas()` passes on, since each y below
    // is counted from it.
    const int t = 10;
    // Both corners belong to the button: x 196 to 225 and y t - 7 to t + 22, which is 30 by 30
    // pixels. One pixel higher, at t - 8, there is no area.
    QTest::newRow("play, top left corner") << 196 << t - 7 << true << false << int(RadioListWidget::PlayArea);
    QTest::newRow("play, bottom right corner")
        << 225 << t + 22 << true << false << int(RadioListWidget::PlayArea);
    // Starts on the pixel after play, 225 to 226, and ends with 255, so the two buttons neither
    // overlap nor leave a gap.
    QTest::newRow("next") << 226 << t << true << false << int(RadioListWidget::NextArea);
    QTest::newRow("next, right edge") << 255 << t << true << false << int(RadioListWidget::NextArea);
    QTest::newRow("past next") << 256 << t << true << false << int(RadioListWidget::NoArea);
    QTest::newRow("above play") << 200 << t - 8 << true << false << int(RadioListWidget::NoArea);
    QTest::newRow("dislike") << 86 << t + 46 << true << false << int(RadioListWidget::DislikeArea);
    QTest::newRow("share") << 112 << t + 70 << true << false << int(RadioListWidget::ShareArea);
    // The press that selects a row uses other bounds for share: x 135 still belongs to it, while x
    // 112, which is share on a row already selected, does not.
    QTest::newRow("share's right edge on a selecting press")
        << 135 << t + 50 << true << true << int(RadioListWidget::ShareArea);
    QTest::newRow("share's left edge is not on a selecting press")
        << 112 << t + 50 << true << true << int(RadioListWidget::NoArea);
    QTest::newRow("collect") << 138 << t + 50 << true << false << int(RadioListWidget::CollectArea);
    QTest::newRow("download") << 183 << t + 50 << true << false << int(RadioListWidget::DownloadArea);
    QTest::newRow("below the row buttons") << 100 << t + 71 << true << false << int(RadioListWidget::NoArea);
    // The corners 0, t - 10 and 79, t + 69 span 80 by 80 pixels. With a base of 10 that is y 0 to
    // 79, so the picture starts at the top of the row's slot.
    QTest::newRow("large picture") << 0 << t - 10 << true << false << int(RadioListWidget::LargePictureArea);
    QTest::newRow("large picture, bottom right")
        << 79 << t + 69 << true << false << int(RadioListWidget::LargePictureArea);
    QTest::newRow("favourite") << 215 << t - 4 << false << false << int(RadioListWidget::FavouriteArea);
    QTest::newRow("delete") << 254 << t + 20 << false << false << int(RadioListWidget::DeleteArea);
    QTest::newRow("below delete") << 240 << t + 21 << false << false << int(RadioListWidget::NoArea);
    QTest::newRow("small picture") << 39 << t + 29 << false << false << int(RadioListWidget::PictureArea);
    QTest::newRow("name") << 100 << t + 10 << false << false << int(RadioListWidget::NoArea);
    // The same point is play on the expanded row, as 200 lies in 196 to 225. The `expanded` flag
    // alone makes the difference.
    QTest::newRow("plain row has no play button")
        << 200 << t << false << false << int(RadioListWidget::NoArea);
}

void TestRadioList::hitAreas()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, expanded);
    QFETCH(bool, selecting);
    QFETCH(int, area);
    // Static, so no list is needed. The areas travel as int, which spares registering the enum for
    // the data table.
    QCOMPARE(int(RadioListWidget::hitArea(x, y, 10, expanded, selecting)), area);
}

void TestRadioList::pictureCacheNames_data()
{
    QTest::addColumn<bool>("station");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file"); // below the folder; "" for none
    // Only the last part of the address is kept, so the file lands directly in the cache folder
    // whatever path the site uses.
    QTest::newRow("station picture") << true << "Pic120/7.jpg"
                                     << "7.jpg";
    QTest::newRow("station picture without a folder") << true << "7.jpg"
                                                      << "7.jpg";
    // Nothing follows the slash, so there is no file name. The dot rows below give none either:
    // "." and ".." would name the folder itself or its parent.
    QTest::newRow("address ending in a slash") << true << "zz/"
                                               << "";
    QTest::newRow("address ending in a dot") << true << "zz/."
                                             << "";
    QTest::newRow("address ending in two dots") << true << "zz/.."
                                                << "";
    QTest::newRow("empty address") << true << ""
                                   << "";
    QTest::newRow("two dots alone") << true << ".."
                                    << "";
    // A member picture is named by the home id plus ".jpg". The id 0 stands for no picture.
    QTest::newRow("member picture") << false << "12"
                                    << "12.jpg";
    QTest::newRow("no member picture") << false << "0"
                                       << "";
    QTest::newRow("empty home id") << false << ""
                                   << "";
    QTest::newRow("home id with a path") << false << "../12"
                                         << "";
    QTest::newRow("home id with letters") << false << "12a"
                                          << "";
    // These are digits to Unicode, and `QChar::isDigit()` would accept them. Only 0 to 9 may form
    // a file name here.
    QTest::newRow("home id in other digits") << false << QStringLiteral("١٢") << "";
}

void TestRadioList::pictureCacheNames()
{
    QFETCH(bool, station);
    QFETCH(QString, text);
    QFETCH(QString, file);
    // Each kind of picture has its own folder, so a station picture and a member picture both
    // called 12.jpg do not collide.
    const QString folder = station ? imageCacheZhuoZheDir : imageCache120Dir;
    const QString got =
        station ? RadioListWidget::stationPictureFile(text) : RadioListWidget::memberPictureFile(text);
    // A rejected name has to come back empty, not as the folder with a slash behind it.
    QCOMPARE(got, file.isEmpty() ? QString() : folder + QLatin1Char('/') + file);
}

void TestRadioList::sliderPosition_data()
{
    QTest::addColumn<int>("stations");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // The add-station item counts as a row.
    QTest::newRow("24 stations and the add row, 10 rows fit") << 24 << 0 << 15;
    // 5 rows against 10 that fit: the last position would be 5 - 10 = -5 and is held at 0.
    QTest::newRow("4 stations and the add row") << 4 << 0 << 0;
}

void TestRadioList::sliderPosition()
{
    QFETCH(int, stations);
    QFETCH(int, first);
    QFETCH(int, last);
    makeList(stations);
    QCOMPARE(m_list->visibleRows(), 10);
    QSignalSpy position(m_list, &RadioListWidget::positionChanged);
    // The spy is made after `makeList()`, so it has missed what was emitted there. This call
    // produces the position that is read with `last()`.
    m_list->updateList();
    QCOMPARE(position.last().at(0).toInt(), first);
    QCOMPARE(position.last().at(1).toInt(), last);
    // The smaller of what fits and what exists: 10 names for 25 rows, 5 names for 4 stations and
    // the add row.
    QCOMPARE(m_list->shownNames().size(), qMin(10, stations + 1));
}

void TestRadioList::removingStationsMovesTheFirstRowBack()
{
    makeList(24);
    // 15 is the furthest first row for 25 rows. After five removals it would leave only rows 15 to
    // 19 to show, so the list has to move back.
    m_list->scroll(15);
    QCOMPARE(m_list->firstRow(), 15);
    for (int i = 0; i < 5; ++i)
        model()->removeAt(0);
    QCOMPARE(m_list->firstRow(), 10); // 20 rows, 10 fit
    // With first row 10 the last one shown is row 19, the add-station item, whose name is "-1".
    QCOMPARE(m_list->shownNames().last(), QStringLiteral("-1"));
}

void TestRadioList::expandedRowTakesTwoSlots()
{
    makeList(6);
    QSignalSpy played(m_list, &RadioListWidget::selectionChanged);
    // Calls the handler with a row instead of sending an event. The row becomes the current one,
    // the only kind that is drawn expanded.
    m_list->mouseDoubleClickEvent(1);
    QCOMPARE(played.count(), 1);
    QCOMPARE(played.first(), QVariantList({1, 150, 300}));
    QCOMPARE(model()->currentIndex(), 1);
    QCOMPARE(m_list->playingRow(), 1);
    // The row lookups below count on row 1 filling two slots, and `expandedDrawn()` is asked after
    // a real paint.
    paint();
    QVERIFY(m_list->expandedDrawn());
    const int pitch = RadioListWidget::kRowPitch;
    // Row 1 holds slots 1 and 2, so each row r behind it sits in slot r + 1: slot 3 is row 2 and
    // slot 5 is row 4.
    QCOMPARE(m_list->rowAt(10), 0);
    QCOMPARE(m_list->rowAt(pitch + 10), 1);     // the upper half of the expanded row
    QCOMPARE(m_list->rowAt(2 * pitch + 10), 1); // its lower half
    QCOMPARE(m_list->rowAt(3 * pitch + 10), 2); // the row drawn below it
    QCOMPARE(m_list->rowAt(5 * pitch + 10), 4);
    // 7 rows and one extra slot end at slot 8, so slot 20 lies past the list.
    QCOMPARE(m_list->rowAt(20 * pitch), -1);
    // A row below the expanded one has its buttons one slot further down.
    QCOMPARE(m_list->hitBase(3), 4 * pitch + 10);
    QCOMPARE(m_list->hitBase(1), pitch + 10);
    QCOMPARE(m_list->hitBase(0), 10);

    // The band of a hovered row below the expanded row is drawn at its own place.
    model()->setHovered(3, true);
    const QImage image = paint();
    const int drawnTop = 4 * pitch; // slot 3, one row further down
    QVERIFY(qAlpha(image.pixel(120, drawnTop + 20)) > 0);
    // The sampled x is the same in both checks, so only the slot differs. Ink here would mean that
    // the band was placed by row number without the extra slot.
    QCOMPARE(qAlpha(image.pixel(120, 3 * pitch + 20)), 0); // where slot 3 would be without expansion (row 2)
}

void TestRadioList::addStationRowIsDrawnEmptyAndIgnoresButtons_data()
{
    QTest::addColumn<int>("x");
    // Each x lies where a plain row has that button or picture. With y 20, which is 10 below the
    // hit base, a station in this row would answer.
    QTest::newRow("favourite") << 220;
    QTest::newRow("delete") << 240;
    QTest::newRow("picture") << 20;
}

void TestRadioList::addStationRowIsDrawnEmptyAndIgnoresButtons()
{
    QFETCH(int, x);
    // No stations, so the add-station item is row 0 and the only row.
    makeList(0);
    // Taken before any press or hover, and sampled at every third pixel in both directions.
    const QImage image = paint();
    for (int y = 0; y < image.height(); y += 3) {
        for (int px = 0; px < image.width(); px += 3)
            QCOMPARE(qAlpha(image.pixel(px, y)), 0);
    }
    QCOMPARE(m_list->rowAt(20), 0);
    QSignalSpy heart(m_list, &RadioListWidget::signal_Heart_Click);
    QSignalSpy remove(m_list, &RadioListWidget::signal_Delete_Click);
    QSignalSpy picture(m_list, &RadioListWidget::signal_RadioImage_Click);
    const QPoint at(x, 20);
    // The first press meets an unselected row and the second a selected one, with a hover between
    // them, because the list treats these cases differently.
    press(at);
    release(at);
    move(at);
    press(at); // now selected
    release(at);
    QCOMPARE(heart.count() + remove.count() + picture.count(), 0);
    QVERIFY(model()->isSelected(0));
    // The row is still a real one: a double click on it reports row 0, and just once although it
    // is simulated by several mouse events.
    QSignalSpy played(m_list, &RadioListWidget::selectionChanged);
    QTest::mouseDClick(m_list, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(played.count(), 1);
    QCOMPARE(played.first().first().toInt(), 0);
}

void TestRadioList::pressesEmitTheirSignals_data()
{
    QTest::addColumn<bool>("onExpanded");
    QTest::addColumn<QPoint>("offset"); // from the row's hit base (x, y - t)
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<bool>("carriesRow");
    // The last column tells what the signal carries: the row when true, the playing song's music
    // id when false.
    QTest::newRow("play") << true << QPoint(210, 5) << QByteArray(SIGNAL(signal_Play_Click(int))) << false;
    QTest::newRow("next") << true << QPoint(240, 5) << QByteArray(SIGNAL(signal_Next_Click(int))) << false;
    QTest::newRow("dislike") << true << QPoint(95, 55) << QByteArray(SIGNAL(signal_BreakHeart_Clicked(int)))
                             << true;
    QTest::newRow("share") << true << QPoint(120, 55) << QByteArray(SIGNAL(signal_Share_Clicked(int)))
                           << false;
    QTest::newRow("collect") << true << QPoint(145, 55) << QByteArray(SIGNAL(signal_Collect_Clicked(int)))
                             << false;
    QTest::newRow("download") << true << QPoint(170, 55) << QByteArray(SIGNAL(signal_Download_Clicked(int)))
                              << false;
    QTest::newRow("large picture") << true << QPoint(40, 30)
                                   << QByteArray(SIGNAL(signal_AuthorImage_Click(int))) << false;
    QTest::newRow("favourite") << false << QPoint(220, 5) << QByteArray(SIGNAL(signal_Heart_Click(int)))
                               << true;
    QTest::newRow("delete") << false << QPoint(240, 5) << QByteArray(SIGNAL(signal_Delete_Click(int)))
                            << true;
    QTest::newRow("picture") << false << QPoint(20, 5) << QByteArray(SIGNAL(signal_RadioImage_Click(int)))
                             << true;
}

void TestRadioList::pressesEmitTheirSignals()
{
    QFETCH(bool, onExpanded);
    // `SIGNAL()` yields the signature as text in the form QSignalSpy expects, so one test body can
    // watch a different signal for each data row.
    QFETCH(QPoint, offset);
    QFETCH(QByteArray, signal);
    QFETCH(bool, carriesRow);
    makeList(6);
    // A song of the radio list plays: its music id goes with the player buttons.
    PlayListItem* song = new PlayListItem;
    song->insert(PlayListItem::MusicId, QStringLiteral("1004"));
    // The list has to be the one named "radio". For another name `processState()` leaves the radio
    // list as it was, as `playerStateOfTheRadioList()` shows.
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>{song}, QStringLiteral("radio"));
    PlayListManager::instance()->currentPlayList()->setCurrent(0);
    m_list->processState(Plumo::Playing);
    // Checked before the press: if the id had not arrived, the comparison with 1004 at the end
    // would blame the button.
    QCOMPARE(m_list->playingMusicId(), 1004);

    // Expands row 1. The plain-row cases use row 3, below it, so they also cover the shifted hit
    // base of 4 * pitch + 10.
    m_list->mouseDoubleClickEvent(1);
    paint();
    const int row = onExpanded ? 1 : 3;
    const int t = m_list->hitBase(row);
    QSignalSpy spy(m_list, signal.constData());
    // The first press selects the row and already acts.
    const QPoint at(offset.x(), t + offset.y());
    press(at);
    release(at);
    QCOMPARE(spy.count(), 1);
    // The rows used are 1 and 3, so a signal that carries the wrong kind of number cannot match
    // 1004 by chance.
    QCOMPARE(spy.first().first().toInt(), carriesRow ? row : 1004);
    QVERIFY(model()->isSelected(row));
}

void TestRadioList::pressOnSelectedRowKeepsOnlyItAfterRelease()
{
    makeList(6);
    model()->setSelected(2, true);
    model()->setSelected(4, true);
    QSignalSpy heart(m_list, &RadioListWidget::signal_Heart_Click);
    const QPoint at(220, m_list->hitBase(2) + 5);
    press(at);
    QCOMPARE(heart.count(), 1);
    // The press has already sent the heart signal but leaves both rows selected. Only the release
    // narrows the selection to the pressed row.
    QCOMPARE(model()->selectedIndexes(), QList<int>({2, 4})); // until the release
    release(at);
    QCOMPARE(model()->selectedIndexes(), QList<int>({2}));
    QCOMPARE(m_list->anchorRow(), 2);
    // Shift extends from the anchor, Control toggles.
    press(QPoint(100, m_list->hitBase(5) + 5), Qt::LeftButton, Qt::ShiftModifier);
    release(QPoint(100, m_list->hitBase(5) + 5));
    QCOMPARE(model()->selectedIndexes(), QList<int>({2, 3, 4, 5}));
    // Row 3 is selected, so Control takes it out and leaves the others. The result already holds
    // on the press, before a release.
    press(QPoint(100, m_list->hitBase(3) + 5), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(model()->selectedIndexes(), QList<int>({2, 4, 5}));
    // The right button on an unselected row selects only that row and acts on nothing.
    press(QPoint(220, m_list->hitBase(0) + 5), Qt::RightButton);
    QCOMPARE(model()->selectedIndexes(), QList<int>({0}));
    // x 220 is the heart's place on a plain row, so the count would be 2 if the right button acted
    // like the left.
    QCOMPARE(heart.count(), 1);
}

void TestRadioList::hoveringSelectsAndShowsTheFrame()
{
    makeList(6);
    // No button is held in these moves, so the pointer alone changes hover and selection.
    move(QPoint(100, 10));
    move(QPoint(100, RadioListWidget::kRowPitch + 10));
    QCOMPARE(m_list->hoveredRow(), 1);
    QVERIFY(model()->isHovered(1));
    QVERIFY(!model()->isHovered(0));
    // Hover belongs to one row at a time, but the selection grows: row 0 stays selected when the
    // pointer goes on to row 1.
    QCOMPARE(model()->selectedIndexes(), QList<int>({0, 1}));
    const int t = m_list->hitBase(1);
    // x 240 lies on the delete button. The frame is placed relative to the row's hit base, at 235,
    // t + 1, and x 120 further down has no button to frame.
    move(QPoint(240, t + 5));
    QVERIFY(m_list->isHoverFrameShown());
    QCOMPARE(m_list->hoverFramePos(), QPoint(235, t + 1));
    QCOMPARE(m_list->cursor().shape(), Qt::PointingHandCursor);
    move(QPoint(120, t + 5));
    QVERIFY(!m_list->isHoverFrameShown());
    // Over the add-station row nothing shows.
    move(QPoint(240, m_list->hitBase(6) + 5));
    // The first move enters row 6 and the second stays within it, so both ways of handling a move
    // are tried on the add-station row.
    move(QPoint(240, m_list->hitBase(6) + 6));
    QVERIFY(!m_list->isHoverFrameShown());
    // Leaving the widget has to clear the hover in the list and in the model. Otherwise row 6
    // would keep its hover mark with no pointer over it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_list, &leave);
    QCOMPARE(m_list->hoveredRow(), -1);
    QVERIFY(!model()->isHovered(6));
}

void TestRadioList::wheelMovesThreeRowsPerNotch()
{
    makeList(24); // 25 rows
    // One notch of a usual wheel is 120 in the angle delta, negative towards the end of the list.
    // The pixel delta stays empty.
    auto wheel = [this](int delta) {
        QWheelEvent e(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_list, &e);
    };
    wheel(-120);
    QCOMPARE(m_list->firstRow(), 3);
    // Ten more notches ask for 3 + 30 = 33, which is held at 15, the last position for 25 rows.
    // One notch back then gives 12, so the excess is not remembered.
    for (int i = 0; i < 10; ++i)
        wheel(-120);
    QCOMPARE(m_list->firstRow(), 15);
    wheel(120);
    QCOMPARE(m_list->firstRow(), 12);
    makeList(4); // everything fits: the wheel does nothing
    wheel(-120);
    QCOMPARE(m_list->firstRow(), 0);
}

void TestRadioList::playerStateOfTheRadioList()
{
    makeList(3);
    auto* song = new PlayListItem;
    song->insert(PlayListItem::MusicId, QStringLiteral("1002"));
    song->insert(PlayListItem::Name, QStringLiteral("Sunrise House"));
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>{song}, QStringLiteral("radio"));
    PlayListManager::instance()->currentPlayList()->setCurrent(0);
    m_list->processState(Plumo::Playing);
    QVERIFY(m_list->isPlaying());
    QCOMPARE(m_list->playingMusicId(), 1002);
    m_list->processState(Plumo::Paused);
    QVERIFY(!m_list->isPlaying());
    // Only `Playing` counts as playing. A buffering song is still the current one but is not shown
    // as running.
    m_list->processState(Plumo::Buffering);
    QVERIFY(!m_list->isPlaying());
    // Another list: nothing of the radio list changes.
    auto* other = new PlayListItem;
    other->insert(PlayListItem::MusicId, QStringLiteral("7"));
    PlayListManager::instance()->readCurrentPlayLists(QList<PlayListItem*>{other}, QStringLiteral("local"));
    PlayListManager::instance()->currentPlayList()->setCurrent(0);
    // The same state that set the flag before, now with a song of the list "local". Both values
    // must stay as they were: not playing, and 1002 instead of 7.
    m_list->processState(Plumo::Playing);
    QVERIFY(!m_list->isPlaying());
    QCOMPARE(m_list->playingMusicId(), 1002);
}

void TestRadioList::stationPictureIsFetchedOnceAndRenamedWhenWhole()
{
    const QByteArray picture = pngBytes(QColor(200, 40, 40));
    StandInSite::Route route;
    route.contentType = "image/png";
    route.body = picture;
    // Holds the reply back long enough for the five paints and the check for the missing file to
    // run while the fetch is still under way.
    route.delayMs = 300;
    m_site.setRoute("GET", "/Pic120/77.png", route);
    const QString file = imageCacheZhuoZheDir + QStringLiteral("/77.png");
    // A file left at this name would be drawn from the cache and no request would be made.
    QFile::remove(file);

    m_model = std::make_unique<RadioModel>(QStringLiteral("value"), nullptr);
    m_model->add(RadioTest::station(77, QStringLiteral("红"), QStringLiteral("Pic120/77.png"), 5));
    m_model->add(RadioItem::makeAddStationItem());
    newList();
    // Each of these paints finds the picture missing, but only the first may start a fetch.
    for (int i = 0; i < 5; ++i)
        paint();
    QCOMPARE(m_list->runningFetches(), 1);
    // While it arrives, the picture is not at its name: a paint draws the
    // placeholder, never half a picture.
    QVERIFY(!QFileInfo::exists(file));
    // This macro runs the event loop while it waits, which the network reply needs in order to
    // arrive.
    QTRY_COMPARE_WITH_TIMEOUT(m_list->runningFetches(), 0, 5000);
    QVERIFY(QFileInfo::exists(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), picture);
    // The data is written under a name ending in ".part" and renamed when complete, so no such
    // file may be left over.
    QCOMPARE(QDir(imageCacheZhuoZheDir).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
    QCOMPARE(m_site.requestCount("/Pic120/77.png"), 1);
    // Drawn from the cache now.
    const QImage image = paint();
    // The point lies inside the small picture of row 0. PNG keeps colours exactly, so this is the
    // served red and not a placeholder.
    QCOMPARE(QColor(image.pixel(20, 20)), QColor(200, 40, 40));
    QCOMPARE(m_site.requestCount("/Pic120/77.png"), 1);
}

void TestRadioList::failedPictureIsNotKeptNorAskedAgainAtOnce()
{
    // The reply has a body, so a fetch that ignored the 404 status would store this text as the
    // picture.
    m_site.setReply("/pics/88.png", "no such picture", 404, "text/html");
    const QString file = imageCacheZhuoZheDir + QStringLiteral("/88.png");
    m_model = std::make_unique<RadioModel>(QStringLiteral("value"), nullptr);
    m_model->add(RadioTest::station(88, QStringLiteral("无图"), QStringLiteral("pics/88.png"), 1));
    newList();
    paint();
    // This would also pass if the paint had started no fetch. The request count of 1 at the end
    // shows that one was made.
    QTRY_COMPARE_WITH_TIMEOUT(m_list->runningFetches(), 0, 5000);
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".part")));
    // After the failure the file is still missing at each paint. Without a memory of the failure,
    // every repaint would send another request.
    for (int i = 0; i < 3; ++i)
        paint();
    QCOMPARE(m_list->runningFetches(), 0);
    QCOMPARE(m_site.requestCount("/pics/88.png"), 1);
}

void TestRadioList::droppedFilesAddNothing()
{
    makeList(2);
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp3")), QUrl(QStringLiteral("http://x.invalid/b"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list, &enter);
    // The drag is accepted although the drop adds nothing, so acceptance alone does not tell that
    // items were taken. The count stays at 2 stations and the add row.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list, &drop);
    QCOMPARE(model()->count(), 3);
}

void TestRadioList::hugePictureIsNotDecoded()
{
    const QString file = imageCacheZhuoZheDir + QStringLiteral("/huge.png");
    QFile out(file);
    // Written straight into the cache folder under the name that the address "Pic120/huge.png"
    // leads to, so the list finds it without asking the site.
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(hugePngHeader());
    out.close();
    // Shows that the file is readable as far as its size. The null picture below is then a refusal
    // because of the size, not a broken header.
    QCOMPARE(QImageReader(file).size(), QSize(20000, 20000));
    // The counter runs on for the whole process, so the test compares it before and after instead
    // of expecting 0.
    const qint64 decodedBefore = picturePixelsDecoded();
    QVERIFY(RadioListWidget::readCachedPicture(file).isNull());
    QCOMPARE(picturePixelsDecoded(), decodedBefore);
    // Drawn as a station without a picture, and not fetched again.
    m_model = std::make_unique<RadioModel>(QStringLiteral("value"), nullptr);
    m_model->add(RadioTest::station(66, QStringLiteral("大图"), QStringLiteral("Pic120/huge.png"), 1));
    newList();
    paint();
    // The refused file still counts as present. Otherwise each paint would fetch it again and
    // refuse it again.
    QCOMPARE(m_list->runningFetches(), 0);
    QCOMPARE(m_site.requestCount(), 0);
    // A sane picture reads.
    const QString small = imageCacheZhuoZheDir + QStringLiteral("/small.png");
    QFile smallFile(small);
    QVERIFY(smallFile.open(QIODevice::WriteOnly));
    // The counterpart to the refusal: a 40 by 40 picture passes the same function, so it does not
    // simply return null for everything.
    smallFile.write(pngBytes(Qt::blue));
    smallFile.close();
    QCOMPARE(RadioListWidget::readCachedPicture(small).size(), QSize(40, 40));
}

QTEST_MAIN(TestRadioList)
#include "test_radiolist.moc"
