#include "msgbox.h"

#include "pushbutton.h"
#include "utilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

MsgBox::MsgBox(QWidget* parent) : DropShadowWidget(parent)
{
    resize(280, 160);

    m_title = new QLabel(this);
    m_title->setFixedHeight(30);
    m_title->setStyleSheet(QStringLiteral("color:white;"));
    m_logo = new QLabel(this);
    m_logo->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    m_logo->setFixedSize(16, 16);
    m_logo->setScaledContents(true);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(45, 45);
    m_icon->setScaledContents(true);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_close = new PushButton(this);
    m_close->setPicName(QStringLiteral(":/sysButton/close"));
    m_ok = new QPushButton(this);
    m_ok->setFixedSize(60, 25);
    m_ok->setObjectName(QStringLiteral("loginGreenButton2"));
    m_cancel = new QPushButton(this);
    m_cancel->setFixedSize(60, 25);
    m_cancel->setObjectName(QStringLiteral("loginGreenButton2"));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    titleRow->setContentsMargins(10, 0, 5, 20);
    titleRow->addWidget(m_logo, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titleRow->addWidget(m_close, 0, Qt::AlignTop);

    auto* bodyRow = new QHBoxLayout;
    bodyRow->setSpacing(10);
    bodyRow->setContentsMargins(15, 0, 15, 0);
    bodyRow->addWidget(m_icon);
    bodyRow->addWidget(m_text);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    buttonRow->setContentsMargins(0, 0, 10, 10);
    buttonRow->addStretch();
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    mainLayout->addLayout(titleRow);
    mainLayout->addLayout(bodyRow);
    mainLayout->addStretch();
    mainLayout->addLayout(buttonRow);

    connect(m_ok, &QPushButton::clicked, this, &MsgBox::okOperate);
    connect(m_close, &QPushButton::clicked, this, &MsgBox::cancelOperate);
    connect(m_cancel, &QPushButton::clicked, this, &MsgBox::cancelOperate);

    m_close->setToolTip(tr("close"));
    m_okText = QString::fromUtf8("确认");
    m_cancelText = QString::fromUtf8("取消");
    m_ok->setText(m_okText);
    m_cancel->setText(m_cancelText);
}

MsgBox::~MsgBox() = default;

void MsgBox::setInfo(const QString& title, const QString& text, const QPixmap& icon, bool singleButton)
{
    Question q;
    q.title = title;
    q.text = text;
    q.icon = icon;
    if (singleButton) {
        q.okVisible = false;
        q.cancelVisible = true;
        q.okText = m_okText;
        q.cancelText = m_okText;
    } else {
        q.okText = m_okText;
        q.cancelText = m_cancelText;
    }
    ask(q);
}

void MsgBox::setInfoWithButtons(const QString& title, const QString& text, const QPixmap& icon, bool hideOk,
                                bool hideCancel)
{
    Question q;
    q.title = title;
    q.text = text;
    q.icon = icon;
    q.okVisible = !hideOk;
    q.cancelVisible = !hideCancel;
    q.okText = m_okText;
    q.cancelText = m_cancelText;
    ask(q);
}

void MsgBox::ask(const Question& question)
{
    if (m_running) {
        // The open question keeps its text and buttons; this one waits for exec().
        m_waiting = question;
        m_hasWaiting = true;
        return;
    }
    m_hasWaiting = false;
    apply(question);
}

void MsgBox::apply(const Question& question)
{
    m_shown = question;
    m_title->setText(question.title);
    m_text->setText(question.text);
    m_icon->setPixmap(question.icon);
    m_ok->setText(question.okText);
    m_cancel->setText(question.cancelText);
    m_ok->setVisible(question.okVisible);
    m_cancel->setVisible(question.cancelVisible);
}

int MsgBox::exec()
{
    if (m_running) {
        MsgBox other(parentWidget());
        other.apply(m_hasWaiting ? m_waiting : m_shown);
        m_hasWaiting = false;
        other.move(pos() + QPoint(20, 20));
        return other.exec();
    }
    m_running = true;
    const int result = QDialog::exec();
    m_running = false;
    if (m_hasWaiting) {
        // Given while the box ran but never asked: it is the box's content now.
        m_hasWaiting = false;
        apply(m_waiting);
    }
    return result;
}

void MsgBox::okOperate()
{
    accept();
}

void MsgBox::cancelOperate()
{
    reject();
}

void MsgBox::paintEvent(QPaintEvent* event)
{
    DropShadowWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPixmap(QRect(1, 1, width() - 2, height() - 2), QPixmap(defaultBigSkinPath()));
    painter.drawRect(QRect(1, 35, width() - 2, height() - 36));
}
