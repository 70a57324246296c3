/*
 * Shows a card with the details of one song near the pointer. showSong() copies all it needs from
 * the list row, places the hidden card and starts a zero-interval timer that shows it; dismiss()
 * cancels that timer or hides the card. A click on the cover uses the copied data to announce the
 * uploader, or shows a notice when the song is not one of the site's. The card hides itself when
 * its window loses activation.
 */
#include "popup_musicdetail_widget.h"

#include "globals.h"
#include "imageview.h"
#include "playlistitem.h"
#include "popupwidget.h"
#include "sitesong.h"
#include "windowtranslucency.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

Popup_MusicDetail_Widget::Popup_MusicDetail_Widget(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    keepPictureWindowShape(this, QStringLiteral(":/sysButton/small_block1"));
    resize(294, 125);
    // Laid out for a 12-pixel font: the captions are 30 pixels wide.
    setStyleSheet(QStringLiteral("QLabel { font-size: 12px; }"));
    setMouseTracking(true);
    // The widget filters its own events; without this, eventFilter() would not see the
    // WindowDeactivate that hides the card.
    installEventFilter(this);

    m_showTimer = new QTimer(this);
    // Single shot matters with an interval of 0: a repeating timer would call show() again on each
    // pass of the event loop and bring back a hidden card.
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(0);
    connect(m_showTimer, &QTimer::timeout, this, &QWidget::show);

    m_cover = new ImageView;
    m_cover->setFixedSize(50, 50);
    connect(m_cover, &ImageView::signal_click, this, &Popup_MusicDetail_Widget::bntUserImage_Click);
    m_title = new QLabel;
    m_title->setFixedWidth(200);
    m_title->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(25, 10, 0, 0);
    top->addWidget(m_cover, 0, Qt::AlignLeft);
    top->addSpacing(5);
    top->addWidget(m_title, 0, Qt::AlignLeft);
    top->addStretch();

    m_uploader = new QLabel;
    m_duration = new QLabel;
    m_size = new QLabel;
    m_format = new QLabel;
    auto* uploadCaption = new QLabel(QStringLiteral("上传:"));
    uploadCaption->setFixedWidth(30);
    auto* durationCaption = new QLabel(QStringLiteral("时长:"));
    durationCaption->setFixedWidth(30);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(25, 0, 20, 0);
    grid->setRowMinimumHeight(0, 15);
    grid->setRowMinimumHeight(1, 15);
    grid->addWidget(uploadCaption, 0, 0);
    grid->addWidget(m_uploader, 0, 1);
    grid->addWidget(durationCaption, 0, 2);
    grid->addWidget(m_duration, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("大小:")), 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("格式:")), 1, 2);
    grid->addWidget(m_format, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addSpacing(2);
    layout->addLayout(grid);
    layout->addStretch();
}

QPoint Popup_MusicDetail_Widget::placement(const QPoint& globalPos, int width, const QRect& available)
{
    // The offset keeps the card clear of the pointer. If it would cross the right edge it moves
    // left by its own width: for x = 1800, width 294 and an area from 0 to 1920, 1815 + 294 = 2109
    // is too far, so x becomes 1521. A card that ends exactly on the edge stays.
    QPoint position = globalPos + QPoint(15, 10);
    if (position.x() + width > available.x() + available.width())
        position.rx() -= width;
    return position;
}

void Popup_MusicDetail_Widget::showSong(PlayListItem* item, QPoint globalPos)
{
    m_songUrl = item ? item->url() : QString();
    // Decided now and kept, because the click on the cover comes later, when the row may no longer
    // exist.
    m_siteSong = SiteSong::offer(item) == SiteSong::Offer::Offered;
    // A card still on show disappears first, so it is not seen changing its texts or jumping to
    // the new place.
    hide();
    if (!item) {
        m_showTimer->stop();
        return;
    }
    // Everything the card shows is taken now: the row may be gone (its list
    // replaced) by the time the card appears.
    const QString homeId = item->value(PlayListItem::HYhomeID);
    // One arg() call fills both places, so a percent sequence in the first part is not replaced by
    // the second.
    m_cover->setImage(QStringLiteral("%0%1.jpg").arg(urlPic48, homeId), 50, 50);
    m_title->setText(item->value(PlayListItem::Name));
    m_uploader->setText(item->value(PlayListItem::UploadHy));
    // The id travels with the uploader's label as a dynamic property; bntUserImage_Click() reads
    // it back under the same name, so the two strings must match.
    m_uploader->setProperty("homeID", homeId);
    m_duration->setText(item->value(PlayListItem::PlayTime));
    m_size->setText(item->value(PlayListItem::FileSize));
    // A fixed text: the format is not read from the row.
    m_format->setText(QStringLiteral("mp3"));

    const QRect available = QApplication::desktop()->availableGeometry(this);
    move(placement(globalPos, width(), available));
    // Shown from the event loop, once the pointer's event is over.
    m_showTimer->start();
}

void Popup_MusicDetail_Widget::dismiss()
{
    // Stopping the timer comes with hiding, since a card still waiting for it would otherwise
    // appear after the dismissal.
    m_showTimer->stop();
    m_songUrl.clear();
    hide();
}

bool Popup_MusicDetail_Widget::isPending() const
{
    // True between showSong() and the moment the event loop shows the card; a single-shot timer is
    // no longer active once it has fired.
    return m_showTimer->isActive();
}

QString Popup_MusicDetail_Widget::titleText() const
{
    // The texts are read from the labels, which dismiss() does not clear, so after a dismissal
    // they are still those of the last song.
    return m_title->text();
}

QString Popup_MusicDetail_Widget::uploaderText() const
{
    return m_uploader->text();
}

QString Popup_MusicDetail_Widget::durationText() const
{
    return m_duration->text();
}

QString Popup_MusicDetail_Widget::sizeText() const
{
    return m_size->text();
}

QString Popup_MusicDetail_Widget::formatText() const
{
    return m_format->text();
}

QString Popup_MusicDetail_Widget::coverPath() const
{
    return m_cover->path();
}

void Popup_MusicDetail_Widget::bntUserImage_Click()
{
    // Hidden before either outcome, so the card is gone when the notice appears or the receivers
    // of the signal run.
    hide();
    // A file of this computer has no uploader on the site.
    if (!m_siteSong) {
        if (popupNotifier)
            popupNotifier->showToast(QString::fromUtf8(SiteSong::kNotASiteSongText));
        return;
    }
    emit signal_ClickAuthor(m_uploader->property("homeID").toString(), m_uploader->text());
}

void Popup_MusicDetail_Widget::loadCover() {}

bool Popup_MusicDetail_Widget::eventFilter(QObject* object, QEvent* event)
{
    // The event is not consumed: the base class gets it next and the widget still handles its own
    // deactivation.
    if (object == this && event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::eventFilter(object, event);
}

void Popup_MusicDetail_Widget::mousePressEvent(QMouseEvent*) {}

void Popup_MusicDetail_Widget::mouseMoveEvent(QMouseEvent*) {}

void Popup_MusicDetail_Widget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture is stretched to the card less one pixel on each side, 292 x 123 at the size set
    // in the constructor. It is the picture given to keepPictureWindowShape() there, so replace
    // both together.
    painter.drawPixmap(QRect(1, 1, width() - 2, height() - 2),
                       QPixmap(QStringLiteral(":/sysButton/small_block1")));
}
