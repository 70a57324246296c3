/*
 * Lays out, paints and scrolls a row of tabs and turns mouse input into calls on the manager. Tab
 * rectangles are kept in strip coordinates, which scrolling leaves alone: painting subtracts
 * m_offset and hit tests add it. A change of the lists or the skin rebuilds the rectangles, then
 * the scroll range, then asks for a repaint. A press either arms a button, which acts on release,
 * or selects a tab and starts a drag that reorders the lists while the pointer moves.
 */
#include "playlistselector.h"

#include "listwidget.h"
#include "playlistmanager.h"
#include "playlistmodel.h"
#include "plumo.h"
#include "skin.h"
#include "skinnedsettings.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

PlayListSelector::PlayListSelector(PlayListManager* manager, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_skin(Skin::instance())
{
    connect(m_manager, &PlayListManager::playListsChanged, this, &PlayListSelector::updateTabs);
    connect(m_skin, &Skin::skinChanged, this, &PlayListSelector::updateSkin);
    // The colours have to be there before applySettings(), which paints the arrows with them.
    loadColors();
    applySettings();
    m_menu = new QMenu(this);
    connect(m_menu->addAction(tr("&Load")), &QAction::triggered, this,
            &PlayListSelector::loadPlaylistRequested);
    connect(m_menu->addAction(tr("&Save As...")), &QAction::triggered, this,
            &PlayListSelector::savePlaylistRequested);
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Rename")), &QAction::triggered, this, &PlayListSelector::renamePlaylist);
    connect(m_menu->addAction(tr("&Delete")), &QAction::triggered, this,
            &PlayListSelector::deletePlaylistRequested);
}

PlayListSelector::~PlayListSelector()
{
    // QFontMetrics is no QObject, so no parent deletes it; the menu goes with this widget.
    delete m_metrics;
}

void PlayListSelector::loadColors()
{
    m_normal.setNamedColor(QString::fromLatin1(m_skin->getPLValue("normal")));
    m_current.setNamedColor(QString::fromLatin1(m_skin->getPLValue("current")));
    m_normalBg.setNamedColor(QString::fromLatin1(m_skin->getPLValue("normalbg")));
    m_selectedBg.setNamedColor(QString::fromLatin1(m_skin->getPLValue("selectedbg")));
}

void PlayListSelector::applySettings()
{
    m_font.fromString(SkinnedSettings::listFont());
    delete m_metrics;
    m_metrics = new QFontMetrics(m_font);
    m_separator = QLatin1Char(' ') + SkinnedSettings::separator() + QLatin1Char(' ');
    m_showCreateButton = SkinnedSettings::showCreateButton();
    m_createText = QStringLiteral("[+]");
    // The order matters: the height follows from the new metrics, the arrow pixmap takes the
    // widget's height, and updateTabs() measures with the metrics and the separator set above.
    resize(width(), m_metrics->height() + 1);
    drawScrollButtons();
    updateTabs();
}

void PlayListSelector::updateTabs()
{
    m_rects.clear();
    m_extraRects.clear();
    const QStringList names = m_manager->playListNames();
    for (const QString& name : names) {
        // Each tab starts one separator after the end of the one before. With a separator 12 wide,
        // a first tab 50 wide starts at 9 and the second at 9 + 50 + 12 = 71.
        const int x = m_rects.isEmpty() ? 9
                                        : m_rects.last().x() + m_rects.last().width() +
                                              m_metrics->horizontalAdvance(m_separator);
        m_rects << QRect(x, 0, m_metrics->horizontalAdvance(name), m_metrics->ascent());
    }
    if (m_showCreateButton) {
        const int x = m_rects.isEmpty() ? 9
                                        : m_rects.last().x() + m_rects.last().width() +
                                              m_metrics->horizontalAdvance(QStringLiteral("  "));
        m_extraRects << QRect(x, 0, m_metrics->horizontalAdvance(m_createText), m_metrics->ascent());
    }
    updateScrollRange();
    update();
}

int PlayListSelector::stripRightEnd() const
{
    // QRect::right() is the last column inside the rectangle, so one is added to get the end.
    if (!m_extraRects.isEmpty())
        return m_extraRects.last().right() + 1;
    return m_rects.isEmpty() ? 0 : m_rects.last().right() + 1;
}

void PlayListSelector::updateScrollRange()
{
    const int end = stripRightEnd();
    if (width() < end) {
        m_scrollable = true;
        // The arrows cover the last 40 pixels, and 2 more stay free. A strip that ends at 500 in a
        // width of 300 gives 242, which shows its end at 258, just left of the arrows at 260.
        m_offsetMax = end - width() + 42;
        // The maximum shrinks when lists go or the widget widens; an offset beyond it would leave
        // a gap behind the last tab.
        m_offset = qMin(m_offset, m_offsetMax);
    } else {
        m_scrollable = false;
        m_offset = 0;
        m_offsetMax = 0;
    }
}

void PlayListSelector::drawScrollButtons()
{
    // A height of 0 would make a null pixmap, on which QPainter cannot paint.
    const int h = qMax(1, height());
    m_arrows = QPixmap(40, h);
    m_arrows.fill(m_normalBg);
    QPainter p(&m_arrows);
    p.setRenderHint(QPainter::Antialiasing);
    const int m = h / 2;
    p.setPen(Qt::NoPen);
    // The pressed colour is painted into the pixmap, so a change of m_pressedButton shows on an
    // arrow only after this method has run again.
    p.setBrush(m_pressedButton == 1 ? m_current : m_normal);
    p.drawPolygon(QPolygon({QPoint(15, m - 5), QPoint(5, m - 1), QPoint(15, m + 3)}));
    p.setBrush(m_pressedButton == 2 ? m_current : m_normal);
    p.drawPolygon(QPolygon({QPoint(20, m - 5), QPoint(30, m - 1), QPoint(20, m + 3)}));
}

void PlayListSelector::updateSkin()
{
    // Colours first: the arrow pixmap is filled and drawn with them.
    loadColors();
    drawScrollButtons();
    updateTabs();
}

int PlayListSelector::tabAt(const QPoint& pos) const
{
    const QPoint p = pos + QPoint(m_offset, 0);
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects.at(i).contains(p))
            return i;
    }
    return -1;
}

int PlayListSelector::buttonAt(const QPoint& pos) const
{
    if (m_scrollable) {
        // The arrows are tested before the "[+]" button because they are painted over the strip.
        // In a width of 300, x from 281 is the right arrow and 261 to 280 the left one. They stay
        // in place, so m_offset is not added here.
        if (pos.x() > width() - 20)
            return 2;
        if (pos.x() > width() - 40)
            return 1;
    }
    if (!m_extraRects.isEmpty() && m_extraRects.first().contains(pos + QPoint(m_offset, 0)))
        return 0;
    return -1;
}

void PlayListSelector::mousePressEvent(QMouseEvent* e)
{
    m_pressedButton = buttonAt(e->pos());
    if (m_pressedButton != -1) {
        drawScrollButtons();
        update();
        return;
    }
    const int tab = tabAt(e->pos());
    // The tab is selected whichever mouse button is down, so that the menu and the middle button
    // below act on the tab under the pointer.
    if (tab != -1) {
        m_manager->selectPlayList(tab);
        update();
    }
    if (e->button() == Qt::RightButton) {
        m_menu->exec(e->globalPos());
        return;
    }
    if (e->button() == Qt::MiddleButton && tab != -1) {
        m_manager->removePlayList(m_manager->selectedPlayList());
        updateTabs();
        return;
    }
    m_moving = true;
    m_mousePos = e->pos();
    const int selected = m_manager->selectedPlayListIndex();
    // How far the pointer is from the left edge of the selected tab, so that the dragged tab does
    // not jump. At x = 50 with offset 100 and a tab at 120 this is 30, and paintEvent() draws the
    // tab at 50 - 30 = 20, where it already was.
    m_pressOffset =
        selected >= 0 && selected < m_rects.size() ? e->pos().x() + m_offset - m_rects.at(selected).x() : 0;
    QWidget::mousePressEvent(e);
}

QRect PlayListSelector::firstShownTab() const
{
    for (const QRect& r : m_rects) {
        // Works together with the 11 in mouseReleaseEvent(): a tab at 111 scrolled to offset 100
        // leaves the end of the tab before it, separator included, at 111. That reaches 100 + 9,
        // so the next click steps back one more tab.
        if (r.right() + 1 + m_metrics->horizontalAdvance(m_separator) >= m_offset + 9)
            return r;
    }
    return m_rects.isEmpty() ? QRect() : m_rects.first();
}

QRect PlayListSelector::lastShownTab() const
{
    const int limit = width() - 40;
    // The counterpart for scrolling right, searched from the end. After a click the tab's end
    // stands at width - 42, so the next tab, less its separator and 2, is at width - 44 and within
    // the limit: the next click goes on to it.
    if (!m_extraRects.isEmpty() &&
        m_extraRects.first().x() - m_offset - m_metrics->horizontalAdvance(QStringLiteral("  ")) - 2 <= limit)
        return m_extraRects.first();
    for (int i = m_rects.size() - 1; i >= 0; --i) {
        if (m_rects.at(i).x() - m_offset - m_metrics->horizontalAdvance(m_separator) - 2 <= limit)
            return m_rects.at(i);
    }
    if (!m_extraRects.isEmpty())
        return m_extraRects.first();
    return m_rects.isEmpty() ? QRect() : m_rects.last();
}

void PlayListSelector::mouseReleaseEvent(QMouseEvent* e)
{
    m_moving = false;
    const int button = buttonAt(e->pos());
    // A button acts only when the release is on the same one that was pressed; moving off it first
    // cancels the click.
    if (button != -1 && button == m_pressedButton) {
        if (button == 0)
            m_manager->createPlayList(QString());
        else if (button == 1)
            m_offset = qMax(0, firstShownTab().x() - 11);
        else if (button == 2)
            m_offset = qMin(lastShownTab().right() + 1 - width() + 42, m_offsetMax);
    }
    m_pressedButton = -1;
    drawScrollButtons();
    update();
    QWidget::mouseReleaseEvent(e);
}

void PlayListSelector::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Quick clicks on the arrows arrive as double clicks. QWidget's handler passes them to
    // mousePressEvent(), so each still scrolls.
    if (e->button() == Qt::LeftButton && !(m_scrollable && e->pos().x() > width() - 40))
        renamePlaylist();
    else
        QWidget::mouseDoubleClickEvent(e);
}

void PlayListSelector::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_moving)
        return;
    m_mousePos = e->pos();
    const int p = e->pos().x() + m_offset;
    const int selected = m_manager->selectedPlayListIndex();
    int destination = -1;
    for (int i = 0; i < m_rects.size(); ++i) {
        const QRect& r = m_rects.at(i);
        const int into = p - r.x();
        if (into < 0 || into > r.width())
            continue;
        // The pointer has to pass the middle of another tab, in the direction of the drag. With
        // tab 0 selected and tab 2 at 200, 60 wide, the move happens from 231 on; exactly at 230
        // nothing moves.
        if ((into > r.width() / 2 && selected < i) || (into < r.width() / 2 && selected > i)) {
            destination = i;
            break;
        }
    }
    if (destination != -1 && destination != selected)
        m_manager->move(selected, destination);
    update();
}

void PlayListSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.fillRect(rect(), m_normalBg);
    const QStringList names = m_manager->playListNames();
    const int selected = m_manager->selectedPlayListIndex();
    const int current = m_manager->indexOf(m_manager->currentPlayList());
    painter.translate(-m_offset, 0);
    if (selected >= 0 && selected < m_rects.size()) {
        const QRect& r = m_rects.at(selected);
        // During a drag only an outline marks the place the tab would take.
        painter.setPen(m_moving ? m_current : m_selectedBg);
        painter.setBrush(m_moving ? m_normalBg : m_selectedBg);
        painter.drawRect(r.x() - 2, 0, r.width() + 3, height() - 1);
    }
    const int ascent = m_metrics->ascent();
    for (int i = 0; i < m_rects.size() && i < names.size(); ++i) {
        const QRect& r = m_rects.at(i);
        // The dragged tab's name is left out here and drawn at the pointer below.
        if (!(m_moving && i == selected)) {
            painter.setPen(i == current ? m_current : m_normal);
            painter.drawText(r.x(), ascent, names.at(i));
        }
        if (i < m_rects.size() - 1) {
            painter.setPen(m_normal);
            painter.drawText(r.x() + r.width(), ascent, m_separator);
        }
    }
    if (!m_extraRects.isEmpty()) {
        painter.setPen(m_pressedButton == 0 ? m_current : m_normal);
        painter.drawText(m_extraRects.first().x(), ascent, m_createText);
    }
    // The dragged tab and the arrows are placed in widget coordinates, so the scroll shift has to
    // end here.
    painter.resetTransform();
    if (m_moving && selected >= 0 && selected < m_rects.size() && selected < names.size()) {
        const QRect& r = m_rects.at(selected);
        const int x = m_mousePos.x() - m_pressOffset;
        painter.setPen(m_selectedBg);
        painter.setBrush(m_selectedBg);
        painter.drawRect(x - 2, 0, r.width() + 3, height());
        painter.setPen(selected == current ? m_current : m_normal);
        painter.drawText(x, ascent, names.at(selected));
    }
    // Painted last, to cover the tabs that run under the arrows and into the left margin.
    if (m_scrollable) {
        painter.drawPixmap(width() - 40, 0, m_arrows);
        painter.fillRect(0, 0, 6, height(), m_normalBg);
    }
}

void PlayListSelector::resizeEvent(QResizeEvent*)
{
    // The arrow pixmap depends on the height and the scroll range on the width; the tab rectangles
    // depend on neither.
    drawScrollButtons();
    updateScrollRange();
}

void PlayListSelector::renamePlaylist()
{
    PlayListModel* selected = m_manager->selectedPlayList();
    if (!selected)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Playlist"), tr("Playlist name:"),
                                               QLineEdit::Normal, selected->name(), &ok);
    if (ok)
        selected->setName(name);
}
