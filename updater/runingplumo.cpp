#include "runingplumo.h"

#include "ui_runingplumo.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

runingPlumo::runingPlumo(QWidget* parent) : QMainWindow(parent), m_form(new Ui_RuningPlumo)
{
    m_form->setupUi(this);
    // Closing this window hands over to the update window; it never ends the
    // program by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("软件更新"));
    m_background = new QPixmap(QStringLiteral(":/images/autoUpdate_bg2"));
    if (!m_background->isNull()) {
        resize(m_background->size());
        setMask(m_background->mask());
    }
    m_form->_iconButton->setIcon(QIcon(QStringLiteral(":/images/im")));
    m_form->_iconButton->setStyleSheet(QStringLiteral("background:transparent;"));
    m_form->_closeOK->setText(QStringLiteral("确定"));
    m_form->_closeButton->setStyleSheet(
        QStringLiteral("QPushButton {background-image:url(:/images/close-normal);border:none;outline:none}"
                       "QPushButton:hover:!pressed{background-image:url(:/images/close-hover);}"
                       "QPushButton:pressed{background-image:url(:/images/close-pressed);}"));
    connect(m_form->_closeOK, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    connect(m_form->_closeButton, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    connect(m_form->_retry_button, &QPushButton::clicked, this, &runingPlumo::retry);
}

runingPlumo::~runingPlumo()
{
    delete m_background;
    delete m_form;
}

void runingPlumo::retry()
{
    emit signal_retry();
    close();
}

void runingPlumo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_windowPosAtPress = pos();
    m_pressPos = event->globalPos();
    m_dragOffset = m_pressPos - m_windowPosAtPress;
}

void runingPlumo::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    m_dragging = false;
}

void runingPlumo::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
    } else {
        event->ignore();
    }
}

void runingPlumo::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    if (!m_background)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, m_background->width(), m_background->height()), QBrush(*m_background));
}
