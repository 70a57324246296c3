/*
 * Shows the signed-in member's data from the shared record currentUser and turns button clicks
 * into signals. The constructor lays out the panel with little more than the name; refresh fills
 * in the rest and has to be called from outside whenever the record changes. Three of the actions
 * close the panel and then emit, while signing out blanks the shared record before it emits. The
 * panel also closes when the event filter sees it lose activation.
 */
#include "userinfo_dialog.h"

#include "entity_user.h"
#include "globals.h"
#include "imageview.h"
#include "popuppanel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Only builds the path and does not look whether the file exists; refresh does that. An empty
// cache directory gives no path either, since joining it would yield "/name" in the root
// directory.
QString cachedMemberPicture(const QString& homeImg)
{
    const QString file = ImageView::cacheFileName(homeImg);
    if (file.isEmpty() || imageCacheDir.isEmpty())
        return QString();
    // Both values go into one arg call, so a percent sign in the directory is not taken for a
    // place marker.
    return QStringLiteral("%0/%1").arg(imageCacheDir, file);
}

namespace
{
// A label that shows its text literally: member data containing markup such as "<b>" is displayed
// as typed and not rendered.
QLabel* plainLabel(const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

Userinfo_Dialog::Userinfo_Dialog(QWidget* parent) : QWidget(parent)
{
    initPopupPanel(this, QStringLiteral(":/dialogui/changeskin_bg"));
    resize(353, 253);
    // The panel's texts at 12 pixels, the size its fixed buttons were made for.
    setStyleSheet(QStringLiteral("QLabel, QPushButton { font-size: 12px; }"));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 10, 20, 0);
    // Keeps the five rows evenly spaced even while a label is empty or a row's badge is hidden.
    for (int row = 0; row <= 4; ++row)
        grid->setRowMinimumHeight(row, 25);

    // The record may be missing here, which leaves the name empty. The balances and the expiry
    // date stay blank until refresh.
    m_nameLabel = plainLabel(QStringLiteral("%0").arg(currentUser ? currentUser->HYname : QString()));
    m_djCoinLabel = plainLabel();
    m_goldCoinLabel = plainLabel();
    m_vipTextLabel = plainLabel(QStringLiteral("不是VIP会员"));
    m_expiryLabel = plainLabel();
    m_vipBadge = new QLabel;
    m_vipBadge->setStyleSheet(
        QStringLiteral("width:23px; height:12px; margin-top:6px; "
                       "background:url(:/sysButton/vip_button);background-repeat:no-repeat;"));
    m_vipBadge->hide();

    auto* help1 = new QPushButton;
    auto* help2 = new QPushButton;
    for (QPushButton* help : {help1, help2}) {
        help->setObjectName(QStringLiteral("helpButton"));
        help->setFixedSize(16, 16);
        help->setCursor(Qt::PointingHandCursor);
        help->hide();
    }
    connect(help1, &QPushButton::clicked, this, &Userinfo_Dialog::bntQ1_Click);
    connect(help2, &QPushButton::clicked, this, &Userinfo_Dialog::bntQ2_Click);

    grid->addWidget(new QLabel(QStringLiteral("会员名：")), 0, 0);
    grid->addWidget(m_nameLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DJ币：")), 1, 0);
    grid->addWidget(m_djCoinLabel, 1, 1);
    grid->addWidget(help1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("金币：")), 2, 0);
    grid->addWidget(m_goldCoinLabel, 2, 1);
    grid->addWidget(help2, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("VIP会员：")), 3, 0);
    grid->addWidget(m_vipBadge, 3, 1);
    grid->addWidget(m_vipTextLabel, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("VIP到期：")), 4, 0);
    grid->addWidget(m_expiryLabel, 4, 1);

    m_avatar = new ImageView;
    // A click on the picture does the same as the member centre button.
    connect(m_avatar, &ImageView::signal_click, this, &Userinfo_Dialog::bntUserCenter_Click);
    m_avatar->setFixedSize(121, 121);
    m_avatar->setImage(QStringLiteral(":/sysButton/user"), 120, 120);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 20, 0, 0);
    top->addSpacing(10);
    top->addWidget(m_avatar);
    top->addSpacing(10);
    top->addLayout(grid);

    // Pairs a button text with the slot it calls, so adding an action takes one table line. The
    // table order is the order from left to right.
    struct Action {
        const char* text;
        void (Userinfo_Dialog::*slot)();
    };
    const Action actions[] = {{"充DJ币升VIP", &Userinfo_Dialog::bntChongJi_Click},
                              {"购买金币", &Userinfo_Dialog::bntBuyJinBi_Click},
                              {"个人中心", &Userinfo_Dialog::bntUserCenter_Click},
                              {"注销登录", &Userinfo_Dialog::bntLogout_Click}};
    auto* buttons = new QHBoxLayout;
    // The margins leave 353 - 40 = 313 pixels. Four buttons take 300 and the three gaps of 4 take
    // 12, so 312 are used and a wider button or gap would no longer fit.
    buttons->setContentsMargins(20, 0, 20, 0);
    // Four 75-pixel buttons between the margins of a 353-pixel panel.
    buttons->setSpacing(4);
    for (const Action& action : actions) {
        auto* button = new QPushButton(QString::fromUtf8(action.text));
        button->setFixedSize(75, 25);
        button->setObjectName(QStringLiteral("loginGreenButton2"));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, action.slot);
        buttons->addWidget(button, 0, Qt::AlignLeft);
    }

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addSpacing(20);
    layout->addLayout(buttons);
    layout->addStretch();
    setLayout(layout);
}

Userinfo_Dialog::~Userinfo_Dialog() = default;

void Userinfo_Dialog::refresh()
{
    // A record with an empty name counts as signed out, just like a missing record: the texts are
    // cleared and the default picture is shown.
    if (!currentUser || currentUser->HYname.isEmpty()) {
        m_nameLabel->clear();
        m_djCoinLabel->clear();
        m_goldCoinLabel->clear();
        m_vipBadge->hide();
        m_vipTextLabel->clear();
        m_expiryLabel->clear();
        m_avatar->setImage(QStringLiteral(":/dialogui/big_user"), 121, 121);
        return;
    }
    m_nameLabel->setText(QStringLiteral("%0").arg(currentUser->HYname));
    m_djCoinLabel->setText(QStringLiteral("%0个").arg(currentUser->DJbi));
    m_goldCoinLabel->setText(QStringLiteral("%0个").arg(currentUser->JinBi));
    // The VIP state is a text, and only exactly "1" counts as a member.
    if (currentUser->HYVIP == QLatin1String("1")) {
        m_vipBadge->show();
        m_vipTextLabel->setText(QStringLiteral("已是VIP会员"));
    }
    m_expiryLabel->setText(QStringLiteral("%0").arg(currentUser->VIPdate));
    if (!currentUser->homeImg.isEmpty()) {
        // A copy already in the cache is preferred and shown at full size; otherwise the view is
        // handed the original address with a size of 50 x 50.
        const QString cached = cachedMemberPicture(currentUser->homeImg);
        if (!cached.isEmpty() && QFileInfo::exists(cached))
            m_avatar->setImage(cached, 121, 121);
        else
            m_avatar->setImage(currentUser->homeImg, 50, 50);
    }
}

void Userinfo_Dialog::bntChongJi_Click()
{
    // Closing first means the panel is already hidden when the receivers of the signal run. The
    // next two slots keep the same order.
    close();
    emit signal_ChongJi();
}

void Userinfo_Dialog::bntBuyJinBi_Click()
{
    close();
    emit signal_BuyJinBi();
}

void Userinfo_Dialog::bntUserCenter_Click()
{
    close();
    emit signal_UserCenter();
}

// Blanks the record in place, so every holder of the currentUser pointer sees the change at once.
// The name for the signal therefore comes from the label, which still shows it, and the receivers
// already find the blank record.
void Userinfo_Dialog::bntLogout_Click()
{
    if (currentUser)
        *currentUser = Entity_User();
    emit logOut(m_nameLabel->text());
    close();
}

void Userinfo_Dialog::bntQ1_Click() {}

void Userinfo_Dialog::bntQ2_Click() {}

bool Userinfo_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (isPopupDeactivation(event))
        close();
    // The event is not consumed: after closing, it still goes on to the watched object.
    return QWidget::eventFilter(watched, event);
}

void Userinfo_Dialog::paintEvent(QPaintEvent*)
{
    paintPopupPanel(this);
}
