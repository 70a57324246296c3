/*
 * Builds a modal question box and keeps each answer tied to the question it was given to. Both
 * setters fill a Question and hand it to ask(), which puts it on the widgets at once or, while
 * exec() is running, parks it. A nested exec() then asks the parked question in a temporary second
 * box. Callers therefore set the question first and call exec() afterwards.
 */
#include "msgbox.h"

#include "boxframe.h"
#include "globals.h"
#include "pushbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

MsgBox::MsgBox(QWidget* parent) : DropShadowWidget(parent)
{
    resize(280, 160);

    const BoxFrame frame = makeBoxFrame(this);
    m_title = frame.title;
    m_logo = frame.logo;
    m_icon = frame.icon;
    m_text = frame.text;
    m_close = frame.close;
    m_ok = new QPushButton(this);
    m_ok->setFixedSize(60, 25);
    m_ok->setObjectName(QStringLiteral("loginGreenButton2"));
    m_cancel = new QPushButton(this);
    m_cancel->setFixedSize(60, 25);
    m_cancel->setObjectName(QStringLiteral("loginGreenButton2"));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    buttonRow->setContentsMargins(0, 0, 10, 10);
    buttonRow->addStretch();
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);

    frame.layout->addLayout(buttonRow);

    connect(m_ok, &QPushButton::clicked, this, &MsgBox::okOperate);
    connect(m_close, &QPushButton::clicked, this, &MsgBox::cancelOperate);
    connect(m_cancel, &QPushButton::clicked, this, &MsgBox::cancelOperate);

    m_close->setToolTip(tr("close"));
    // The two labels are kept apart from the buttons because apply() rewrites the button texts for
    // each question.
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
    // The one button left is the cancel button wearing the OK label, so clicking it rejects and
    // exec() does not return Accepted.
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
        // There is a single slot: a second question given before the next exec() replaces the
        // first.
        m_hasWaiting = true;
        return;
    }
    m_hasWaiting = false;
    apply(question);
}

void MsgBox::apply(const Question& question)
{
    // This copy lets a nested exec() with nothing parked repeat the open question.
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
        // The second box has its own m_running, still false, so its exec() takes the normal path
        // below while this box's event loop waits further up the stack.
        MsgBox other(parentWidget());
        other.apply(m_hasWaiting ? m_waiting : m_shown);
        // Cleared before the nested loop starts; otherwise the outer exec() would put the same
        // question on this box when it ends.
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
    paintBoxBackground(this);
}

bool askQuestion(const QString& text)
{
    if (!messageBox)
        return false;
    messageBox->setInfo(QStringLiteral("问题"), text, QPixmap(QStringLiteral(":/sysButton/attention")),
                        false);
    return messageBox->exec() == QDialog::Accepted;
}
