#pragma once

// A single-instance application: the first process with an identifier holds a
// lock file and a local server; a later one finds the lock and can send the
// first a text message (SingleInstance does the work).
//
//     QtSingleApplication app("ad94c8c5-...", argc, argv);
//     if (app.isRunning()) { app.sendMessage("raise_window_noop", 5000); return 0; }
//     connect(&app, &QtSingleApplication::messageReceived, ...);

#include <QApplication>
#include <QString>

class SingleInstance;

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
    QString id() const;

signals:
    void messageReceived(const QString& message);

private:
    SingleInstance* instance = nullptr;
};
