#include "mainrightmiddlewidget.h"

#include <QHBoxLayout>
#include <QWebView>

MainRightMiddleWidget::MainRightMiddleWidget(QWidget* parent) : QWidget(parent), m_view(new QWebView)
{
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}
