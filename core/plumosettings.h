#pragma once

// Network settings of the core: the HTTP proxy used to fetch site songs.
// Stored in the group "Proxy" of the INI file (PlumoConfig).

#include <QMutex>
#include <QObject>
#include <QUrl>

class PlumoSettings : public QObject
{
    Q_OBJECT
public:
    // The process-wide instance, created on first use (safe from any thread).
    static PlumoSettings* instance();

    bool isProxyEnabled() const;
    // Host, port, user and password of the proxy.
    QUrl proxy() const;
    bool useProxyAuth() const;

    // Changes and stores the proxy settings.
    void setNetworkSettings(bool useProxy, bool authentication, const QUrl& proxy);
    // Reads the settings again from the configuration file.
    void reload();

    static const char* const KEY_USE_PROXY;      // "Proxy/use_proxy", default false
    static const char* const KEY_AUTHENTICATION; // "Proxy/authentication", default false
    static const char* const KEY_URL;            // "Proxy/url", default empty

private:
    explicit PlumoSettings(QObject* parent = nullptr);

    mutable QMutex m_mutex;
    bool m_useProxy = false;
    bool m_auth = false;
    QUrl m_proxy;
};
