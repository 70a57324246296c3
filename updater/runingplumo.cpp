#include "runingplumo.h"

#include "ui_runingplumo.h"

#include <QApplication>
#include <QCloseEvent>

runingPlumo::runingPlumo(QWidget* parent) : UpdaterWindow(parent), m_form(new Ui_RuningPlumo)
{
    m_form->setupUi(this);
    // Closing this window hands over to the update window; it never ends the
    // program by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("软件更新"));
    setBackground(QStringLiteral(":/images/autoUpdate_bg2"));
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
    delete m_form;
}

void runingPlumo::retry()
{
    m_handedOver = true;
    emit signal_retry();
    close();
}

void runingPlumo::closeEvent(QCloseEvent* event)
{
    UpdaterWindow::closeEvent(event);
    // Closed any other way (the window manager, a shortcut): the updater ends,
    // as with "确定", rather than live on without a window.
    if (event->isAccepted() && !m_handedOver)
        QCoreApplication::quit();
}
