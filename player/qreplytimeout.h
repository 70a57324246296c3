#pragma once

// Closes a network reply that still runs after a given time. The object is a
// child of the reply, so it goes with it; callers create it with `new` right
// after sending the request and never keep the pointer:
//     new QReplyTimeout(reply, siteReplyTimeoutMs());
// The delay bounds the whole exchange, not a pause in it.

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

class QReplyTimeout : public QObject
{
    Q_OBJECT
public:
    QReplyTimeout(QNetworkReply* reply, int ms) : QObject(reply)
    {
        Q_ASSERT_X(reply, "QReplyTimeout", "reply");
        QTimer::singleShot(ms, this, &QReplyTimeout::timeout);
    }

public slots:
    // Closes the reply when it still runs; it then ends with an error
    // (operation cancelled) and emits finished().
    void timeout()
    {
        auto* reply = qobject_cast<QNetworkReply*>(parent());
        if (reply && reply->isRunning())
            reply->close();
    }
};
