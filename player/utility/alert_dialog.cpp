/*
 * Builds a message box from the shared frame and adds a row of up to three buttons. The
 * constructor leaves those buttons without text, so setInfo() has to run before the box is shown.
 * Each button leads to a slot that closes the box; the two offers then emit a signal for the
 * caller to act on, while cancel and the corner button emit none.
 */
#include "alert_dialog.h"

#include "boxframe.h"
#include "pushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Alert_Dialog::Alert_Dialog(QWidget* parent) : DropShadowWidget(parent)
{
    resize(347, 215);

    rechargeButton = new QPushButton(this);
    rechargeButton->setFixedSize(113, 25);
    rechargeButton->setObjectName(QStringLiteral("loginGreenButton2"));
    goldButton = new QPushButton(this);
    goldButton->setFixedSize(70, 25);
    goldButton->setObjectName(QStringLiteral("loginGreenButton2"));
    // The frame's widgets are children of this box, so the pointers copied from it need no
    // deleting and stay valid as long as the box lives.
    const BoxFrame frame = makeBoxFrame(this);
    titleLabel = frame.title;
    logoLabel = frame.logo;
    iconLabel = frame.icon;
    textLabel = frame.text;
    textLabel->setStyleSheet(QStringLiteral("font-size:16px;"));
    closeButton = frame.close;
    cancelButton = new QPushButton(this);
    cancelButton->setFixedSize(70, 25);
    cancelButton->setObjectName(QStringLiteral("loginGreenButton2"));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    buttonRow->addStretch();
    buttonRow->addWidget(rechargeButton, 0, Qt::AlignCenter);
    buttonRow->addWidget(goldButton, 0, Qt::AlignCenter);
    buttonRow->addWidget(cancelButton, 0, Qt::AlignCenter);
    buttonRow->addStretch();

    // Goes below the stretch that makeBoxFrame() put last, which keeps the buttons at the bottom
    // however short the text is.
    frame.layout->addLayout(buttonRow);
    frame.layout->addSpacing(30);

    connect(rechargeButton, &QPushButton::clicked, this, &Alert_Dialog::ok_2Operate);
    connect(goldButton, &QPushButton::clicked, this, &Alert_Dialog::okOperate);
    connect(closeButton, &QPushButton::clicked, this, &Alert_Dialog::cancelOperate);
    connect(cancelButton, &QPushButton::clicked, this, &Alert_Dialog::cancelOperate);

    closeButton->setToolTip(tr("close"));
    m_okText = QString::fromUtf8("确认");
    m_cancelText = QString::fromUtf8("取消");
}

Alert_Dialog::~Alert_Dialog() = default;

void Alert_Dialog::setInfo(const QString& title, const QString& text, const QPixmap& icon, bool okOnly)
{
    titleLabel->setText(title);
    textLabel->setText(text);
    iconLabel->setPixmap(icon);
    if (okOnly) {
        rechargeButton->hide();
        goldButton->hide();
        // The cancel button serves as the confirm button here and still runs cancelOperate(), so
        // confirming emits no signal. The hidden offers take no room in the row, and the stretches
        // centre what is left.
        cancelButton->setText(m_okText);
    } else {
        // Shown again explicitly, since an earlier call with okOnly may have hidden them.
        rechargeButton->show();
        goldButton->show();
        rechargeButton->setText(QString::fromUtf8("充DJ币升VIP会员"));
        goldButton->setText(QString::fromUtf8("购买金币"));
        cancelButton->setText(m_cancelText);
    }
}

void Alert_Dialog::ok_2Operate()
{
    // Closing comes first so that a window opened by a directly connected slot does not appear
    // while this box is still up.
    close();
    emit chongDJBi();
}

void Alert_Dialog::okOperate()
{
    close();
    emit chongJinBi();
}

void Alert_Dialog::cancelOperate()
{
    close();
}

void Alert_Dialog::paintEvent(QPaintEvent* event)
{
    // The base paints first; the background then covers everything but the outer pixel.
    DropShadowWidget::paintEvent(event);
    paintBoxBackground(this);
}
