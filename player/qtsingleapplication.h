#pragma once

// A single-instance application: the first process with an identifier holds a
// lock file and a local server; a later one finds the lock and can send the
// first a text message.
//
//     QtSingleApplication app("ad94c8c5-...", argc, argv);
//     if (app.isRunning()) { app.sendMessage("raise_window_noop", 5000); return 0; }
//     connect(&app, &QtSingleApplication::messageReceived, ...);
//
// The lock is a QLockFile in the runtime folder; the lock of an instance that
// was killed is found stale and taken over, so it never blocks the next start.

#include <QApplication>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class QtSingleApplication : public QApplication
{
    Q_OBJECT
public:
    QtSingleApplication(const QString& id, int& argc, char** argv);
    ~QtSingleApplication() override;

    // True when another instance with the same identifier runs.
    bool isRunning() const;
    // Sends a message to the running instance; false when it was not delivered
    // (and acknowledged) within `timeout` ms.
    bool sendMessage(const QString& message, int timeout = 5000);
    QString id() const { return appId; }

signals:
    void messageReceived(const QString& message);

private:
    void receiveConnection();

    QString appId;
    QString socketName;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
    bool running = false;
};
