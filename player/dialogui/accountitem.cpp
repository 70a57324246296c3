/*
 * Makes a list row clickable as a whole. setAccount() puts the name in the label's text and the
 * hidden value in a property of the same label, so the two travel together. A left press followed
 * by a release inside the row sends both out, while the delete button sends the name alone.
 */
#include "accountitem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace
{
const char* const kHiddenValue = "password";
}

AccountItem::AccountItem(QWidget* parent) : QWidget(parent)
{
    m_nameLabel = new QLabel;
    m_nameLabel->setFixedWidth(160);
    m_nameLabel->setTextFormat(Qt::PlainText);

    m_deleteButton = new QPushButton;
    const QPixmap picture(QStringLiteral(":/sysButton/delete"));
    m_deleteButton->setIcon(picture);
    m_deleteButton->setIconSize(picture.size());
    m_deleteButton->setStyleSheet(QStringLiteral("background:transparent;"));
    // The class has a signal and a slot of the same name; qOverload<> selects the slot, which
    // takes no argument.
    connect(m_deleteButton, &QPushButton::clicked, this, qOverload<>(&AccountItem::removeAccount));

    auto* layout = new QHBoxLayout;
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_deleteButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    setLayout(layout);
}

AccountItem::~AccountItem() = default;

void AccountItem::setAccount(QString name, QString password)
{
    m_nameLabel->setText(name);
    m_nameLabel->setProperty(kHiddenValue, password);
}

QString AccountItem::accountName() const
{
    return m_nameLabel->text();
}

void AccountItem::removeAccount()
{
    emit removeAccount(m_nameLabel->text());
}

// The list that holds the row never sees its clicks: the row alone reports them.
void AccountItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void AccountItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging out of the row before releasing cancels the click.
    if (m_pressed && rect().contains(event->pos()))
        emit showAccount(m_nameLabel->text(), m_nameLabel->property(kHiddenValue).toString());
    m_pressed = false;
}
