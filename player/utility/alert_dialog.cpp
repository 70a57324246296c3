#include "alert_dialog.h"

#include "pushbutton.h"
#include "utilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

Alert_Dialog::Alert_Dialog(QWidget* parent) : DropShadowWidget(parent)
{
    resize(347, 215);

    rechargeButton = new QPushButton(this);
    rechargeButton->setFixedSize(113, 25);
    rechargeButton->setObjectName(QStringLiteral("loginGreenButton2"));
    goldButton = new QPushButton(this);
    goldButton->setFixedSize(70, 25);
    goldButton->setObjectName(QStringLiteral("loginGreenButton2"));
    titleLabel = new QLabel(this);
    titleLabel->setFixedHeight(30);
    titleLabel->setStyleSheet(QStringLiteral("color:white;"));
    logoLabel = new QLabel(this);
    logoLabel->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    logoLabel->setFixedSize(16, 16);
    logoLabel->setScaledContents(true);
    iconLabel = new QLabel(this);
    iconLabel->setFixedSize(45, 45);
    iconLabel->setScaledContents(true);
    textLabel = new QLabel(this);
    textLabel->setWordWrap(true);
    textLabel->setStyleSheet(QStringLiteral("font-size:16px;"));
    closeButton = new PushButton(this);
    closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    cancelButton = new QPushButton(this);
    cancelButton->setFixedSize(70, 25);
    cancelButton->setObjectName(QStringLiteral("loginGreenButton2"));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    titleRow->setContentsMargins(10, 0, 5, 20);
    titleRow->addWidget(logoLabel, 0, Qt::AlignVCenter);
    titleRow->addWidget(titleLabel, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titleRow->addWidget(closeButton, 0, Qt::AlignTop);

    auto* bodyRow = new QHBoxLayout;
    bodyRow->setSpacing(10);
    bodyRow->setContentsMargins(15, 0, 15, 0);
    bodyRow->addWidget(iconLabel);
    bodyRow->addWidget(textLabel);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    buttonRow->addStretch();
    buttonRow->addWidget(rechargeButton, 0, Qt::AlignCenter);
    buttonRow->addWidget(goldButton, 0, Qt::AlignCenter);
    buttonRow->addWidget(cancelButton, 0, Qt::AlignCenter);
    buttonRow->addStretch();

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    mainLayout->addLayout(titleRow);
    mainLayout->addLayout(bodyRow);
    mainLayout->addStretch();
    mainLayout->addLayout(buttonRow);
    mainLayout->addSpacing(30);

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
        cancelButton->setText(m_okText);
    } else {
        rechargeButton->show();
        goldButton->show();
        rechargeButton->setText(QString::fromUtf8("充DJ币升VIP会员"));
        goldButton->setText(QString::fromUtf8("购买金币"));
        cancelButton->setText(m_cancelText);
    }
}

void Alert_Dialog::ok_2Operate()
{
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
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPixmap(QRect(1, 1, width() - 2, height() - 2), QPixmap(defaultBigSkinPath()));
    painter.drawRect(QRect(1, 35, width() - 2, height() - 36));
}
