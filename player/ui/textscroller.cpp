/*
 * Shows one line of text in a small strip, scrolling it when it is the song title. Core signals,
 * setText() and skin changes alter the stored texts or the font and end in updateText(), which
 * picks the text to show and has render() draw it into a pixmap. From then on the timer and the
 * mouse merely move two offsets, m_x1 and m_x2, at which paintEvent() draws that same pixmap
 * twice. The timer runs only for scrolling text.
 */
#include "textscroller.h"

#include "globals.h"
#include "popupwidget.h"
#include "skin.h"
#include "skinnedsettings.h"
#include "soundcore.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCodec>
#include <QTimer>

#include <algorithm>

namespace
{
constexpr int kStripWidth = 150;
constexpr int kStripHeight = 15;
constexpr int kBaseline = 12;
constexpr int kStepMs = 50;
constexpr int kToastEvery = 3;
} // namespace

TextScroller::TextScroller(const QString& colorName, QWidget* parent) : QWidget(parent)
{
    m_colorName = colorName;
    m_scroll = false;
    m_pressed = false;
    m_press_pos = 0;
    // Null so that the first updateSkin() can delete it like any later one.
    m_metrics = nullptr;
    m_bufferingCount = 0;
    m_defaultText = QStringLiteral("欢迎使用Plumo。");
    m_core = SoundCore::instance();
    m_skin = Skin::instance();
    m_ratio = Skin::pixelRatio();
    m_timer = new QTimer(this);
    m_timer->setInterval(kStepMs);
    connect(m_timer, &QTimer::timeout, this, &TextScroller::addOffset);
    connect(m_skin, &Skin::skinChanged, this, &TextScroller::updateSkin);
    if (m_core) {
        connect(m_core, &SoundCore::stateChanged, this, &TextScroller::processState);
        connect(m_core, &SoundCore::metaDataChanged, this, &TextScroller::processMetaData);
    }
    // Comes last because it needs m_skin, m_metrics and m_timer to be set already.
    updateSkin();
}

TextScroller::~TextScroller()
{
    SkinnedSettings::setAutoScroll(true);
    delete m_metrics;
}

bool TextScroller::isTimerActive() const
{
    return m_timer->isActive();
}

void TextScroller::startTimer()
{
    // A hidden scroller costs nothing: showEvent starts the timer.
    if (isVisible())
        m_timer->start();
}

void TextScroller::stopTimer()
{
    m_timer->stop();
}

// This text outranks all the others until it is set to an empty string, which lets the buffering,
// title or default text show again.
void TextScroller::setText(const QString& text)
{
    m_sText = text;
    updateText();
}

void TextScroller::clear()
{
    setText(QString());
}

void TextScroller::setProgress(int percent)
{
    m_bufferText = QStringLiteral("缓冲: %1%").arg(percent);
    updateText();
}

// Cuts the progress connection as well as the text, so a late progress signal cannot bring the
// notice back.
void TextScroller::clearBuffering()
{
    if (m_core)
        disconnect(m_core, &SoundCore::bufferingProgress, this, nullptr);
    m_bufferText.clear();
    updateText();
}

void TextScroller::showCoreTitle()
{
    m_titleText.clear();
    if (m_core) {
        const Plumo::State state = m_core->state();
        // In any other state the title stays empty and updateText() falls through to the next
        // text.
        if (state == Plumo::Playing || state == Plumo::Paused || state == Plumo::Buffering)
            m_titleText = m_core->mname();
    }
    updateText();
}

void TextScroller::updateSkin()
{
    m_color.setNamedColor(m_colorName);
    setCursor(m_skin->getCursor(Skin::CUR_SONGNAME));
    m_bitmap = false;
    m_ratio = Skin::pixelRatio();
    m_font.fromString(SkinnedSettings::mainFont());
    // Only the remaining attributes, such as the family, come from the stored font; weight and
    // size are fixed here.
    m_font.setBold(true);
    m_font.setPointSize(9);
    delete m_metrics;
    m_metrics = new QFontMetrics(m_font);
    updateText();
}

// The first non-empty text wins, in the order set text, buffering, title, default. Only the title
// is rendered for scrolling.
void TextScroller::updateText()
{
    if (!m_sText.isEmpty()) {
        render(m_sText, false);
        stopTimer();
    } else if (!m_bufferText.isEmpty()) {
        render(m_bufferText, false);
        stopTimer();
    } else if (!m_titleText.isEmpty()) {
        render(m_titleText, true);
        startTimer();
    } else if (!m_defaultText.isEmpty()) {
        render(m_defaultText, false);
        stopTimer();
    } else {
        stopTimer();
        m_pixmap = QPixmap(kStripWidth * m_ratio, kStripHeight * m_ratio);
        m_pixmap.fill(Qt::transparent);
        m_scroll = false;
    }
    update();
}

void TextScroller::render(const QString& text, bool scroll)
{
    m_scroll = scroll;
    QTextCodec* codec = QTextCodec::codecForLocale();
    // Glyphs are considered only when the text has the same bytes in the locale's encoding as in
    // Latin-1; otherwise the font draws it.
    const bool letters = m_bitmap && codec && codec->fromUnicode(text) == text.toLatin1();

    if (m_scroll) {
        const QString unit = text + QStringLiteral("   ");
        int w = letters ? 5 * unit.size() : m_metrics->horizontalAdvance(unit);
        w = std::max(w, 1); // a font without widths must not divide by zero
        // The extra copy makes the pixmap wider than the strip. At ratio 1 a unit of 40 pixels
        // gives 150 / 40 + 1 = 4 copies, 160 pixels; one of 200 gives a single copy.
        const int copies = kStripWidth * m_ratio / w + 1;
        const QString line = unit.repeated(copies);
        m_pixmap = QPixmap(copies * w, kStripHeight * m_ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter painter(&m_pixmap);
        if (letters) {
            paintSkinText(0, kBaseline, line, &painter, m_skin);
        } else {
            painter.setPen(m_color);
            painter.setFont(m_font);
            painter.drawText(0, kBaseline, line);
        }
        m_x1 = 0;
        // The second drawing starts where the first one ends.
        m_x2 = m_pixmap.width();
    } else {
        m_pixmap = QPixmap(kStripWidth * m_ratio, kStripHeight * m_ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter painter(&m_pixmap);
        if (letters) {
            paintSkinText(0, kBaseline, text, &painter, m_skin);
        } else {
            painter.setPen(m_color);
            painter.setFont(m_font);
            painter.drawText(0, kBaseline, text);
        }
    }
}

void TextScroller::addOffset()
{
    if (!m_scroll) {
        stopTimer();
        return;
    }
    const int w = m_pixmap.width();
    --m_x1;
    --m_x2;
    // At -w a copy lies wholly left of the strip, and one step further it re-enters from the
    // right: with w = 160, -161 becomes 160.
    if (m_x1 < -w)
        m_x1 = w;
    if (m_x2 < -w)
        m_x2 = w;
    update();
}

void TextScroller::processState(Plumo::State state)
{
    switch (state) {
    case Plumo::Playing:
        clearBuffering();
        break;
    case Plumo::Stopped:
        // Also the end of a start that failed: its waiting text goes with it.
        m_titleText.clear();
        clearBuffering();
        break;
    case Plumo::Buffering:
        if (m_core)
            connect(m_core, &SoundCore::bufferingProgress, this, &TextScroller::setProgress,
                    Qt::UniqueConnection); // buffering may start again before playing
        // New metadata resets the count, so the toast appears on the third buffering in a row
        // without any, then counting starts afresh.
        if (++m_bufferingCount >= kToastEvery) {
            m_bufferingCount = 0;
            // The toast exists once start-up has made it; before that the
            // notice is simply not shown.
            if (popupNotifier)
                popupNotifier->showToast(QStringLiteral("你当前的网速比较慢，建议暂停一会。"));
        }
        break;
    default:
        break;
    }
}

void TextScroller::processMetaData()
{
    m_bufferingCount = 0;
    if (m_core)
        m_titleText = m_core->mname();
    updateText();
}

void TextScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_scroll) {
        painter.drawPixmap(m_x1, 0, m_pixmap);
        painter.drawPixmap(m_x2, 0, m_pixmap);
    } else {
        painter.drawPixmap(4, 0, m_pixmap);
    }
}

void TextScroller::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Makes up for a startTimer() call that did nothing while the widget was hidden.
    if (m_scroll)
        m_timer->start();
}

void TextScroller::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void TextScroller::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    if (event->button() == Qt::LeftButton && m_scroll) {
        stopTimer();
        // Remembers where the first copy was grabbed, so that the text follows the pointer without
        // a jump. The timer is stopped first, or it would move the text during the drag.
        m_press_pos = event->x() - m_x1;
        m_pressed = true;
        return;
    }
    QWidget::mousePressEvent(event);
}

void TextScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int w = std::max(m_pixmap.width(), 1);
    // The remainder keeps the sign of the dividend, so a positive result is shifted to bring m_x1
    // into -w + 1 to 0. With w = 160, 30 becomes -130 and m_x2 is 30; -200 becomes -40 and m_x2 is
    // 120.
    m_x1 = (event->x() - m_press_pos) % w;
    if (m_x1 > 0)
        m_x1 -= w;
    m_x2 = m_x1 + w;
    update();
}

void TextScroller::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_pressed = false;
        return;
    }
    if (event->button() == Qt::LeftButton && m_scroll) {
        // Scrolling resumes from the offsets the drag left behind.
        startTimer();
        m_pressed = false;
        return;
    }
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}
