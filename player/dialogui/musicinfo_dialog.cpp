/*
 * Builds a small panel from a cover, a title and a two-row grid of captions and values, all filled
 * by one call to setMusicInfo(). Until that call the labels hold placeholder texts. Painting and
 * the test for lost activation are left to the shared pop-up helpers, which the constructor,
 * paintEvent() and eventFilter() call.
 */
#include "musicinfo_dialog.h"

#include "globals.h"
#include "imageview.h"
#include "popuppanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
QLabel* valueLabel()
{
    auto* label = new QLabel(QStringLiteral("aaa"));
    // Plain text shows a value that contains tags literally instead of rendering it as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

Musicinfo_Dialog::Musicinfo_Dialog(QWidget* parent) : QWidget(parent)
{
    initPopupPanel(this, QStringLiteral(":/sysButton/small_block1"));
    resize(290, 119);

    m_cover = new ImageView;
    m_cover->setFixedSize(50, 50);
    m_title = new QLabel(QStringLiteral("test"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFixedWidth(200);
    // With the width fixed at 200, a long title grows downwards instead of widening the row.
    m_title->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(25, 10, 0, 0);
    top->addWidget(m_cover, 0, Qt::AlignLeft);
    top->addSpacing(5);
    top->addWidget(m_title, 0, Qt::AlignLeft);
    top->addStretch();

    m_uploader = valueLabel();
    m_duration = valueLabel();
    m_size = valueLabel();
    m_format = valueLabel();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(25, 0, 20, 0);
    grid->setRowMinimumHeight(0, 15);
    grid->setRowMinimumHeight(1, 15);
    grid->addWidget(new QLabel(QStringLiteral("上传:")), 0, 0);
    grid->addWidget(m_uploader, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("时长:")), 0, 2);
    grid->addWidget(m_duration, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("大小:")), 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("格式:")), 1, 2);
    grid->addWidget(m_format, 1, 3);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addSpacing(2);
    layout->addLayout(grid);
    layout->addStretch();
    setLayout(layout);
}

Musicinfo_Dialog::~Musicinfo_Dialog() = default;

void Musicinfo_Dialog::setMusicInfo(QString title, QString duration, QString uploader, QString size,
                                    QString format, QString pictureName)
{
    // Both parts go into one arg() call, so a percent sequence inside the first cannot be taken
    // for the place of the second.
    m_cover->setImage(QStringLiteral("%0%1.jpg").arg(urlPic48, pictureName), 50, 50);
    m_title->setText(title);
    m_uploader->setText(uploader);
    m_duration->setText(duration);
    m_size->setText(size);
    m_format->setText(format);
}

bool Musicinfo_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: after hiding the panel it still goes to the base class, which
    // lets it through to the watched object.
    if (isPopupDeactivation(event))
        hide();
    return QWidget::eventFilter(watched, event);
}

void Musicinfo_Dialog::paintEvent(QPaintEvent*)
{
    paintPopupPanel(this);
}
