// The skinned widgets: time display, title scroller (following the player
// core), seek bar and button.
#include "button.h"
#include "globals.h"
#include "plumo.h"
#include "plumoresources.h"
#include "popupwidget.h"
#include "positionbar.h"
#include "skin.h"
#include "skinnedsettings.h"
#include "soundcore.h"
#include "textscroller.h"
#include "timeindicator.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace
{

// A short 44.1 kHz stereo WAV file with a quiet tone.
void writeWav(const QString& path, int ms)
{
    // Sixteen-bit samples for two channels make four bytes a frame. A 3000 ms file has 44100 *
    // 3000 / 1000 = 132300 frames, so 529200 bytes of samples. The product is formed in int, which
    // limits ms to about 48 seconds.
    const int rate = 44100;
    const int frames = rate * ms / 1000;
    QByteArray pcm;
    pcm.resize(frames * 4);
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        // 440 Hz at an amplitude of 3000 out of 32767. The same value goes to the left slot (2 *
        // i) and the right one (2 * i + 1).
        const qint16 v = qint16(3000 * std::sin(2 * M_PI * 440 * i / rate));
        s[2 * i] = v;
        s[2 * i + 1] = v;
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QDataStream out(&f);
    // QDataStream writes big-endian unless told otherwise, while the number fields of a RIFF
    // header are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    // The casts fix the width of each field in the file. In order: chunk size 16, PCM, two
    // channels, frame rate, 176400 bytes a second, 4 bytes a frame, 16 bits a sample.
    out << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), pcm.size());
}

// Builds the picture that TimeIndicator should show from the skin's own digits, so the comparison
// holds for whatever skin is loaded. A negative hundreds value leaves the leftmost place
// transparent. The wider step from 52 to 86 separates minutes from seconds.
QImage expectedTime(Skin* skin, int hundreds, int d1, int d2, int d3, int d4)
{
    QImage img(130, 26, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (hundreds >= 0)
        p.drawPixmap(2, 0, skin->getDigit(hundreds));
    p.drawPixmap(26, 0, skin->getDigit(d1));
    p.drawPixmap(52, 0, skin->getDigit(d2));
    p.drawPixmap(86, 0, skin->getDigit(d3));
    p.drawPixmap(112, 0, skin->getDigit(d4));
    return img;
}

// Blank means fully transparent; an opaque black pixel counts as content. A pixmap without pixels
// is blank too, since the loops never run.
bool isBlank(const QPixmap& pix)
{
    const QImage img = pix.toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() != 0)
                return false;
    return true;
}

// The font with which scrollerStripCopies measures a title. It has to give the same advance as the
// scroller's own font, or the expected strip widths there no longer match.
QFont scrollerFont()
{
    QFont font;
    font.fromString(QApplication::font().toString());
    font.setBold(true);
    font.setPointSize(9);
    return font;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls each test once per
// row of its _data function. The skin and the core are shared by all tests; the widgets are built
// anew in each one, so state passes between tests only through the core, the settings file and
// popupNotifier.
class TestSkinWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void timeDisplay_data();
    void timeDisplay();
    void timeBlanksAfterSwitchOff();
    void timeClickTogglesElapsed();

    void scrollerPriorities();
    void scrollerStripCopies_data();
    void scrollerStripCopies();
    void scrollerTimerFollowsVisibility();
    void scrollerDrag();
    void scrollerBufferingToast();
    void scrollerFollowsCore();
    void scrollerStoresAutoscroll();

    void positionBarWithoutMaximum();
    void positionBarSliderPosition();
    void positionBarPress_data();
    void positionBarPress();
    void positionBarDrag();
    void buttonClick();

private:
    // Borrowed from Skin::instance() and not deleted here.
    Skin* m_skin = nullptr;
    SoundCore* m_core = nullptr;
};

void TestSkinWidgets::initTestCase()
{
    initPlumoResources();
    m_skin = Skin::instance();
    // Must exist before the scroller tests: their scrollers are never handed a core, yet are
    // expected to react to this one's signals.
    m_core = new SoundCore(this);
}

void TestSkinWidgets::cleanupTestCase()
{
    // Deleting a child takes it off its parent's list, so the test object does not delete it a
    // second time.
    delete m_core;
    m_core = nullptr;
}

// ---- time display -----------------------------------------------------------------

void TestSkinWidgets::timeDisplay_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("digits"); // hundreds (-1: none), then mm:ss
    QTest::newRow("-5 shows 00:00") << -5 << QList<int>{-1, 0, 0, 0, 0};
    QTest::newRow("61 shows 01:01") << 61 << QList<int>{-1, 0, 1, 0, 1};
    // 5999 = 99 * 60 + 59 is the last value that fits four digits. One second more makes 100
    // minutes, and the hundreds digit appears.
    QTest::newRow("5999 shows 99:59") << 5999 << QList<int>{-1, 9, 9, 5, 9};
    QTest::newRow("6000 shows 1 00:00") << 6000 << QList<int>{1, 0, 0, 0, 0};
}

void TestSkinWidgets::timeDisplay()
{
    QFETCH(int, seconds);
    QFETCH(QList<int>, digits);
    TimeIndicator time;
    time.display(seconds);
    // time() returns the value as given, even -5; only the drawn digits stop at 00:00.
    QCOMPARE(time.time(), seconds);
    QCOMPARE(time.size(), QSize(130, 26));
    // QImage's comparison also takes the pixel format into account, so the pixmap is brought to
    // the format that expectedTime paints in.
    const QImage shown = time.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown, expectedTime(m_skin, digits[0], digits[1], digits[2], digits[3], digits[4]));
}

void TestSkinWidgets::timeBlanksAfterSwitchOff()
{
    TimeIndicator time;
    time.setNeedToShowTime(true);
    time.display(75);
    QVERIFY(!isBlank(time.pixmap()));
    // Off and on again within 125 ms keeps the display.
    time.setNeedToShowTime(false);
    time.setNeedToShowTime(true);
    // Longer than the 125 ms delay, so a blanking still pending from the switch-off would have
    // struck by now.
    QTest::qWait(200);
    QVERIFY(!isBlank(time.pixmap()));
    // Off alone: blank 125 ms later.
    time.setNeedToShowTime(false);
    // Switching off only starts the delay; the digits are still there straight afterwards.
    QVERIFY(!isBlank(time.pixmap()));
    QTRY_VERIFY_WITH_TIMEOUT(isBlank(time.pixmap()), 2000);
    // Blanking clears the picture but keeps its size, so a layout around the widget does not
    // shift.
    QCOMPARE(time.size(), QSize(130, 26));
}

void TestSkinWidgets::timeClickTogglesElapsed()
{
    // Without a settings file the widget starts in elapsed mode, whatever earlier runs have
    // stored.
    QFile::remove(Plumo::configFile());
    {
        // The block ends the first widget's life before the settings are read back and a second
        // widget is built from them.
        TimeIndicator time;
        time.show();
        QVERIFY(time.elapsed());
        // Off: a click changes nothing.
        QTest::mouseClick(&time, Qt::LeftButton);
        QVERIFY(time.elapsed());
        time.setNeedToShowTime(true);
        // Even with the display on, only the left button toggles.
        QTest::mouseClick(&time, Qt::RightButton);
        QVERIFY(time.elapsed());
        QTest::mouseClick(&time, Qt::LeftButton);
        QVERIFY(!time.elapsed());
    }
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    // A missing key would read as false as well. The second widget below settles it: with nothing
    // stored it would start in elapsed mode.
    QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kDisplayElapsed)).toBool(), false);
    TimeIndicator again;
    QVERIFY(!again.elapsed());
}

// ---- title scroller -----------------------------------------------------------

void TestSkinWidgets::scrollerPriorities()
{
    // Walks through what the scroller shows: the welcome text when nothing else is set, a title in
    // its place, a fixed text before the title, and buffering progress before the title. In this
    // test only the title scrolls, so isScrolling() tells which kind of text is up.
    TextScroller scroller(QStringLiteral("#7fbcbd"));
    // Nothing set: the welcome text, still.
    QVERIFY(!scroller.isScrolling());
    QCOMPARE(scroller.strip().size(), QSize(150, 15));
    QVERIFY(!isBlank(scroller.strip()));

    // Setting the member alone shows nothing new; updateText() chooses the text again and rebuilds
    // the strip.
    scroller.m_titleText = QStringLiteral("A song");
    scroller.updateText();
    QVERIFY(scroller.isScrolling());

    scroller.setText(QStringLiteral("fixed"));
    QVERIFY(!scroller.isScrolling());
    // A new title is kept but stays behind the fixed text until clear() drops that text.
    scroller.m_titleText = QStringLiteral("Another song");
    scroller.updateText();
    QVERIFY(!scroller.isScrolling());
    scroller.clear();
    QVERIFY(scroller.isScrolling());

    scroller.setProgress(42);
    QCOMPARE(scroller.m_bufferText, QStringLiteral("缓冲: 42%"));
    QVERIFY(!scroller.isScrolling());
    // Playing ends the buffering notice and the title returns. Stopped, further down, drops the
    // title as well, which leads back to the still welcome text.
    scroller.processState(Plumo::Playing);
    QVERIFY(scroller.m_bufferText.isEmpty());
    QVERIFY(scroller.isScrolling());
    scroller.processState(Plumo::Stopped);
    QVERIFY(scroller.m_titleText.isEmpty());
    QVERIFY(!scroller.isScrolling());
}

void TestSkinWidgets::scrollerStripCopies_data()
{
    QTest::addColumn<QString>("title");
    // A short title is repeated until the strip is wider than the 150 px view; a title wider than
    // the view gets a single copy.
    QTest::newRow("short title") << QStringLiteral("ab");
    QTest::newRow("long title") << QStringLiteral(
        "A title much wider than the hundred and fifty pixel strip");
}

void TestSkinWidgets::scrollerStripCopies()
{
    QFETCH(QString, title);
    TextScroller scroller(QStringLiteral("#000000"));
    scroller.m_titleText = title;
    scroller.updateText();
    // Three spaces follow each copy of the title and count towards its width.
    const int w = QFontMetrics(scrollerFont()).horizontalAdvance(title + QStringLiteral("   "));
    QVERIFY(w > 0);
    // The division truncates and one copy is added, so the strip is always wider than the view.
    // With w = 40, 150 / 40 + 1 = 4 copies make 160 px; with w = 400 there is one copy.
    const int copies = 150 / w + 1;
    QCOMPARE(scroller.strip().width(), copies * w);
    QCOMPARE(scroller.strip().height(), 15);
    QCOMPARE(scroller.firstX(), 0);
    QCOMPARE(scroller.secondX(), copies * w);
    // One step moves both strips a pixel to the left, and the second stays directly behind the
    // first.
    scroller.addOffset();
    QCOMPARE(scroller.firstX(), -1);
    QCOMPARE(scroller.secondX(), copies * w - 1);
    // Past -W a copy starts again at W.
    const int width = copies * w;
    // With the step above this makes width + 1 steps. For a width of 160 the first strip reaches
    // -160, then jumps to 160, while the second has gone from 160 to -1. They have changed places.
    for (int i = 0; i < width; ++i)
        scroller.addOffset();
    QCOMPARE(scroller.firstX(), width);
    QCOMPARE(scroller.secondX(), -1);
    scroller.addOffset();
    QCOMPARE(scroller.firstX(), width - 1);
    QCOMPARE(scroller.secondX(), -2);
}

void TestSkinWidgets::scrollerTimerFollowsVisibility()
{
    // The timer needs both a scrolling text and a visible widget; the test takes away one of them
    // at a time.
    TextScroller scroller(QStringLiteral("#7fbcbd"));
    scroller.m_titleText = QStringLiteral("A song");
    scroller.updateText();
    QVERIFY(scroller.isScrolling());
    QVERIFY(!scroller.isTimerActive());
    scroller.show();
    QVERIFY(scroller.isTimerActive());
    // Reached only if the running timer moves the strip, since nothing here calls addOffset().
    QTRY_VERIFY_WITH_TIMEOUT(scroller.firstX() < -2, 2000);
    scroller.hide();
    QVERIFY(!scroller.isTimerActive());
    scroller.show();
    // The widget is visible again, yet a fixed text does not scroll, so the timer must stop.
    scroller.setText(QStringLiteral("fixed"));
    QVERIFY(!scroller.isTimerActive());
}

void TestSkinWidgets::scrollerDrag()
{
    TextScroller scroller(QStringLiteral("#7fbcbd"));
    scroller.resize(150, 15);
    scroller.m_titleText = QStringLiteral("Dragged title");
    scroller.updateText();
    scroller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroller));
    scroller.hide(); // hold the strip still while positioning it
    scroller.show();
    const int w = scroller.strip().width();
    const int x1 = scroller.firstX();
    // The press stops the timer and fixes the grab point within the strip, at 20 - x1. Later moves
    // are measured from there.
    QTest::mousePress(&scroller, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    QVERIFY(!scroller.isTimerActive());
    // Built by hand so that the move carries the left button as held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&scroller, &move);
    // Both copies moved 10 px right (modulo the strip's width).
    int expected = (30 - (20 - x1)) % w;
    // Keeps the first strip at or left of 0, so that the two together cover the view. With w = 160
    // and x1 = 0 the remainder is 10, which becomes -150, and the second strip starts at 10. A
    // negative remainder stays as it is.
    if (expected > 0)
        expected -= w;
    QCOMPARE(scroller.firstX(), expected);
    QCOMPARE(scroller.secondX(), expected + w);
    QTest::mouseRelease(&scroller, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
    QVERIFY(scroller.isTimerActive());
}

void TestSkinWidgets::scrollerBufferingToast()
{
    TextScroller scroller(QStringLiteral("#7fbcbd"));
    // Before start-up has made the toast, the notice is skipped.
    QVERIFY(!popupNotifier);
    // Three reports are what brings up the notice, so this reaches that point while popupNotifier
    // is still null.
    for (int i = 0; i < 3; ++i)
        scroller.processState(Plumo::Buffering);

    popupNotifier = new PopupWidget;
    const QString toast = QStringLiteral("你当前的网速比较慢，建议暂停一会。");
    // These two come after the three above and must not show the toast: the count has not carried
    // on from there.
    scroller.processState(Plumo::Buffering);
    scroller.processState(Plumo::Buffering);
    QVERIFY(!popupNotifier->isVisible());
    // A meta-data change restarts the count.
    scroller.processMetaData();
    scroller.processState(Plumo::Buffering);
    scroller.processState(Plumo::Buffering);
    QVERIFY(!popupNotifier->isVisible());
    // The third report since processMetaData(), and the first to complete a count with a toast in
    // place.
    scroller.processState(Plumo::Buffering);
    QVERIFY(popupNotifier->isVisible());
    QVERIFY(popupNotifier->text().contains(toast));
    // Progress reaches the scroller while buffering, and stops after Playing.
    emit m_core->bufferingProgress(30);
    QCOMPARE(scroller.m_bufferText, QStringLiteral("缓冲: 30%"));
    // Playing clears the text and also ends the scroller's interest in progress, so the 60 emitted
    // next leaves no trace.
    scroller.processState(Plumo::Playing);
    emit m_core->bufferingProgress(60);
    QVERIFY(scroller.m_bufferText.isEmpty());
    delete popupNotifier;
    // popupNotifier is global. Left pointing at the deleted toast, it would be used by scrollers
    // in later tests.
    popupNotifier = nullptr;
}

void TestSkinWidgets::scrollerFollowsCore()
{
    const QString path = QStringLiteral("tone.wav");
    // Three seconds leave room for the elapsed time to reach 1 while the tone is still playing.
    writeWav(path, 3000);
    TextScroller scroller(QStringLiteral("#7fbcbd"));
    scroller.show();
    // Set before play(), so the title is known by the time the scroller hears of Playing.
    m_core->setMetaData(QStringLiteral("Tone for the scroller"), QStringLiteral("00:03"), 0, QString());
    QVERIFY(m_core->play(path));
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Playing, 5000);
    QCOMPARE(scroller.m_titleText, QStringLiteral("Tone for the scroller"));
    QVERIFY(scroller.isScrolling());
    QVERIFY(scroller.isTimerActive());

    // The time display follows the core's elapsed time as the panel feeds it.
    TimeIndicator time;
    // The indicator is the connection's context object, so the connection ends with it although
    // the core lives on. The division truncates: 1999 ms still shows as 1 second.
    connect(m_core, &SoundCore::elapsedChanged, &time, [&time](qint64 ms) { time.display(int(ms / 1000)); });
    time.setNeedToShowTime(true);
    QTRY_VERIFY_WITH_TIMEOUT(time.time() >= 1, 5000);
    // The tone lasts three seconds, so the elapsed time fits the last digit and the others stay 0.
    QCOMPARE(time.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expectedTime(m_skin, -1, 0, 0, 0, time.time()));

    m_core->stop();
    QTRY_COMPARE_WITH_TIMEOUT(m_core->state(), Plumo::Stopped, 5000);
    QVERIFY(scroller.m_titleText.isEmpty());
    QVERIFY(!scroller.isScrolling());
    QVERIFY(!scroller.isTimerActive());
}

void TestSkinWidgets::scrollerStoresAutoscroll()
{
    QFile::remove(Plumo::configFile());
    // Building and destroying a scroller is enough to store the setting. The value read below must
    // come from the file, because a missing key would give false.
    delete new TextScroller(QStringLiteral("#000000"));
    QSettings settings(Plumo::configFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QLatin1String(SkinnedSettings::kAutoScroll)).toBool(), true);
}

// ---- seek bar and button --------------------------------------------------------

void TestSkinWidgets::positionBarWithoutMaximum()
{
    PositionBar bar;
    QCOMPARE(bar.size(), QSize(307, 16));
    // Without a maximum there is no scale to seek on: presses are not reported, setValue() is
    // dropped and the picture is the bare track without a slider.
    QSignalSpy pressed(&bar, &PositionBar::sliderPressed);
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
    QCOMPARE(pressed.count(), 0);
    bar.setValue(50);
    QCOMPARE(bar.value(), 0);
    QCOMPARE(bar.pixmap().toImage(), m_skin->getSeekBar().toImage());
}

void TestSkinWidgets::positionBarSliderPosition()
{
    PositionBar bar;
    // The slider travels 277 px in the 307 px bar, so this maximum makes one pixel worth 1000. The
    // value 138500 lies at 138.5, which rounds to 139.
    bar.setMaximum(277000);
    bar.setValue(138500);
    QCOMPARE(bar.sliderX(), qint64(139));
    bar.setValue(277000);
    QCOMPARE(bar.sliderX(), qint64(277));
    QCOMPARE(bar.pixmap().size(), QSize(307, 16));
}

void TestSkinWidgets::positionBarPress_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("moved");
    // Maximum 277000, slider at 139 (value 138500).
    QTest::newRow("track at 10: the minimum, same as the last value") << 10 << qint64(0) << false;
    // A press on the track puts the slider's left edge 15 px left of the pointer and limits it to
    // 0..277. Here 300 - 15 = 285 becomes 277, so 277000. In the row above 10 - 15 becomes 0; no
    // move is reported although setValue() had put the bar at 138500.
    QTest::newRow("track beyond width - 15: the maximum") << 300 << qint64(277000) << true;
    // Both edges belong to the track: 139 - 15 = 124 gives 124000 and 168 - 15 = 153 gives 153000.
    // Only positions strictly between them grab the slider and leave the value alone.
    QTest::newRow("exactly at the slider's left edge: track") << 139 << qint64(124000) << true;
    QTest::newRow("exactly at slider x + 29: track") << 168 << qint64(153000) << true;
    QTest::newRow("on the slider") << 150 << qint64(138500) << false;
}

void TestSkinWidgets::positionBarPress()
{
    QFETCH(int, x);
    QFETCH(qint64, value);
    QFETCH(bool, moved);
    PositionBar bar;
    bar.setMaximum(277000);
    bar.setValue(138500);
    QSignalSpy pressed(&bar, &PositionBar::sliderPressed);
    QSignalSpy movedSpy(&bar, &PositionBar::sliderMoved);
    QSignalSpy released(&bar, &PositionBar::sliderReleased);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(bar.value(), value);
    QCOMPARE(movedSpy.count(), moved ? 1 : 0);
    // Ignored while the user drags.
    bar.setValue(5);
    // Playback keeps reporting positions during a drag; taking them would pull the slider away
    // from the pointer.
    QCOMPARE(bar.value(), value);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 8));
    QCOMPARE(released.count(), 1);
    QVERIFY(!bar.isMoving());
}

void TestSkinWidgets::positionBarDrag()
{
    PositionBar bar;
    bar.setMaximum(277000);
    bar.setValue(138500);
    QSignalSpy moved(&bar, &PositionBar::sliderMoved);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 8)); // 11 px into the slider
    auto moveTo = [&bar](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
    };
    // The grab offset of 11 px gives 389, beyond the travel of 277. Unlike a press on the track, a
    // drag does not clamp; the move is ignored.
    moveTo(400); // past the end: no update
    QCOMPARE(bar.value(), qint64(138500));
    QCOMPARE(moved.count(), 0);
    // 100 - 11 = 89 pixels, so 89000.
    moveTo(100);
    QCOMPARE(bar.value(), qint64(89000));
    QCOMPARE(moved.count(), 1);
    moveTo(100); // unchanged, emitted all the same
    QCOMPARE(moved.count(), 2);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
    // Releasing the slider lets setValue() through again.
    bar.setValue(1000);
    QCOMPARE(bar.value(), qint64(1000));
}

void TestSkinWidgets::buttonClick()
{
    // Picture 2 is the button at rest, picture 3 the pressed one.
    Button button(nullptr, 2, 3, Skin::CUR_NORMAL);
    QCOMPARE(button.size(), m_skin->getButton(2).size());
    QSignalSpy clicked(&button, &Button::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(button.pixmap().toImage(), m_skin->getButton(2).toImage());

    // Pressed, dragged outside and released there: no click.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(button.pixmap().toImage(), m_skin->getButton(3).toImage());
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    // Leaving the button brings back the resting picture while the mouse button is still down,
    // showing that a release here does nothing.
    QCOMPARE(button.pixmap().toImage(), m_skin->getButton(2).toImage());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);
    // The right button does nothing.
    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
}

// Supplies main() with a QApplication, which widgets and pixmaps need. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSkinWidgets)
#include "test_skinwidgets.moc"
