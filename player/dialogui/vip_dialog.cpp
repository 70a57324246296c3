/*
 * Tells the member how many VIP days are left and lets the reminder be muted. The title is worked
 * out once, at construction, from the shared record currentUser. The check box writes the mute
 * flag to the database and to currentSetting, and the extend button closes the panel before it
 * signals.
 */
#include "vip_dialog.h"

#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "popuppanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString Vip_Dialog::titleFor(const QString& vipDate, const QDateTime& now)
{
    // A date without a time is read as midnight, but daysTo compares calendar days and ignores the
    // hour: from the 1st at 23:00 to the 3rd gives 2, and on the last day it gives 0.
    const QDateTime expiry = QDateTime::fromString(vipDate, QStringLiteral("yyyy-MM-dd"));
    if (!expiry.isValid())
        return QStringLiteral("你的VIP会员到期日期未知");
    return QStringLiteral("你的VIP会员还剩下 %0 天").arg(now.daysTo(expiry));
}

Vip_Dialog::Vip_Dialog(QWidget* parent) : QWidget(parent)
{
    initPopupPanel(this, QStringLiteral(":/dialogui/changeskin_bg"));
    resize(353, 253);

    // Without a member record the date is empty, which leads to the title for an unknown date.
    m_title =
        new QLabel(titleFor(currentUser ? currentUser->VIPdate : QString(), QDateTime::currentDateTime()));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color:red;font-size:16px;font-weight:bold;"));

    auto* notice = new QLabel;
    notice->setFixedWidth(300);
    notice->setWordWrap(true);
    // The first arg turns "%1%" into "120%", a line height of 1.2; the second puts in the text.
    notice->setText(QStringLiteral("<div style=\"line-height:%1%\">%2<div>")
                        .arg(120)
                        .arg(QStringLiteral("VIP会员过期后，不能在线听高音质和下载精品、原创、大赛的作品，"
                                            "您的DJ币还可以下载普通和推荐的作品。")));
    notice->setStyleSheet(QStringLiteral("font-size:14px;"));

    m_muteBox = new QCheckBox(QStringLiteral("我知道了，1周内不再提示"));
    // Set before the connect below, so showing the stored state does not trigger a write to the
    // database. A set vipexpirealert means the reminder is muted.
    m_muteBox->setChecked(currentSetting && currentSetting->vipexpirealert);
    connect(m_muteBox, &QCheckBox::stateChanged, this, &Vip_Dialog::chkNotic_stateChanged);

    auto* extend = new QPushButton(QStringLiteral("续费延长VIP会员"));
    extend->setFixedSize(100, 25);
    auto* closeButton = new QPushButton(QStringLiteral("关闭提示"));
    closeButton->setFixedSize(85, 25);
    auto* buttons = new QHBoxLayout;
    // The panel leaves 353 - 20 = 333 pixels, less these margins 233, for buttons that are 100 and
    // 85 wide.
    buttons->setContentsMargins(50, 0, 50, 0);
    for (QPushButton* button : {extend, closeButton}) {
        button->setObjectName(QStringLiteral("loginGreenButton2"));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button, 0, Qt::AlignLeft);
    }
    connect(extend, &QPushButton::clicked, this, &Vip_Dialog::bntExtend_Click);
    connect(closeButton, &QPushButton::clicked, this, &Vip_Dialog::bntClose_Click);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(20, 50, 0, 0);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    layout->addWidget(notice, 0, Qt::AlignLeft);
    layout->addSpacing(0);
    layout->addWidget(m_muteBox, 0, Qt::AlignLeft);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    layout->addStretch();
    setLayout(layout);
}

Vip_Dialog::~Vip_Dialog() = default;

void Vip_Dialog::bntExtend_Click()
{
    close();
    emit signal_ExtendVip();
}

void Vip_Dialog::bntClose_Click()
{
    close();
}

void Vip_Dialog::chkNotic_stateChanged(int state)
{
    // A partly checked state has no meaning for a yes or no flag and changes nothing.
    if (state != Qt::Checked && state != Qt::Unchecked)
        return;
    const bool mute = state == Qt::Checked;
    // The stored flag and its copy in memory change together, so a panel built later in the same
    // run shows the same tick.
    updateSettingFlag(database, QStringLiteral("vipexpirealert"), mute ? 1 : 0);
    if (currentSetting)
        currentSetting->vipexpirealert = mute;
}

bool Vip_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (isPopupDeactivation(event))
        close();
    // The event still reaches the watched object after the close.
    return QWidget::eventFilter(watched, event);
}

void Vip_Dialog::paintEvent(QPaintEvent*)
{
    paintPopupPanel(this);
}
