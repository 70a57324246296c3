#pragma once

// One running instance per identifier and user, without widgets: the first
// object with an identifier holds a lock file and a local server; a later one
// finds the lock and can send the first a text message. QtSingleApplication is
// the application object built on it.
//
//     SingleInstance instance("ad94c8c5-...");
//     if (instance.isRunning()) { instance.sendMessage("raise_window_noop", 5000); return 0; }
//     connect(&instance, &SingleInstance::messageReceived, ...);
//
// The lock is a QLockFile in a private folder of the user (instanceFolder()); the lock of an instance that
// was killed is found stale and taken over, so it never blocks the next start.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& id, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance with the same identifier runs.
    bool isRunning() const;
    // Sends a message to the running instance; false when it was not delivered
    // (and acknowledged) within `timeout` ms.
    bool sendMessage(const QString& message, int timeout = 5000);
    QString id() const { return appId; }

    // The folder of the lock and the socket: $XDG_RUNTIME_DIR when it is a
    // folder of this user with mode 0700, otherwise "plumo-instance" made with
    // mode 0700 in the user's cache folder (and checked for owner and mode);
    // empty when neither is usable, and the program then starts without a
    // single-instance check.
    static QString instanceFolder();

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
