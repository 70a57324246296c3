#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers every modal dialog or pop-up menu that opens: `onOpen` looks at it
// (and may act on it); the answerer then closes it unless `onOpen` returned
// false. Polls from a timer while it lives.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(std::function<bool(QWidget*)> onOpen = nullptr);

    // An `onOpen` that chooses the entry named `text` of every pop-up menu.
    static std::function<bool(QWidget*)> choosingMenuEntry(const QString& text);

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
