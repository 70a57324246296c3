#pragma once

// Helpers of the panel tests: a left column that drives the media player the
// way the real one does, and an answerer for the modal dialogs and menus the
// panel opens.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// The left column as the panel sees it: play() pauses a playing song and
// otherwise asks the media player to play; previous() and next() move.
class TestLeftColumn : public QWidget
{
    Q_OBJECT
public:
    explicit TestLeftColumn(QWidget* parent = nullptr) : QWidget(parent) {}

    int playCalls = 0;

public slots:
    void play();
    void previous();
    void next();
};

// Answers every modal dialog or pop-up menu that opens: `onOpen` looks at it
// (and may act on it); the answerer then closes it unless `onOpen` returned
// false. Polls from a timer while it lives.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(std::function<bool(QWidget*)> onOpen = nullptr);

    // Class names of the windows answered, in order.
    QStringList classes() const { return m_classes; }
    int count() const { return m_classes.size(); }
    QWidget* last() const { return m_seen.isEmpty() ? nullptr : m_seen.last().data(); }

private:
    void poll();

    std::function<bool(QWidget*)> m_onOpen;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
    QStringList m_classes;
};
