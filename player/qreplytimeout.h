#pragma once

// Ends a network reply that has not finished after a given time. The object is a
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
    // Ends the reply when it has not finished, whatever it is doing: still
    // waiting for a connection or for the network session too, where close()
    // would leave it waiting without end. It then ends with an error
    // (operation cancelled) and emits finished().
    void timeout()
    {
        auto* reply = qobject_cast<QNetworkReply*>(parent());
        if (reply && !reply->isFinished())
            reply->abort();
    }
};
