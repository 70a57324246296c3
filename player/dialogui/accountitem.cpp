#include "accountitem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVariant>

AccountItem::AccountItem(QWidget* parent) : QWidget(parent)
{
    m_nameLabel = new QLabel(this);
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setIcon(QIcon(QStringLiteral(":/sysButton/delete")));
    m_deleteButton->setFixedSize(16, 16);
    m_deleteButton->setFlat(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(m_nameLabel);
    layout->addStretch();
    layout->addWidget(m_deleteButton);
    connect(m_deleteButton, &QPushButton::clicked, this, QOverload<>::of(&AccountItem::removeAccount));
}

AccountItem::~AccountItem() = default;

void AccountItem::setAccount(QString name, QString password)
{
    m_nameLabel->setText(name);
    m_nameLabel->setProperty("password", password);
}

QString AccountItem::accountName() const
{
    return m_nameLabel->text();
}

void AccountItem::removeAccount()
{
    emit removeAccount(m_nameLabel->text());
}

void AccountItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit showAccount(m_nameLabel->text(), m_nameLabel->property("password").toString());
    QWidget::mouseReleaseEvent(event);
}
