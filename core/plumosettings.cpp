/*
 * Keeps a copy of the proxy settings in memory, filled from the INI file on construction, so the
 * getters do not read the file. One mutex guards the three values, but each getter locks on its
 * own: a change can fall between two calls.
 */
#include "plumosettings.h"

#include "plumoconfig.h"

#include <QMutexLocker>

const char* const PlumoSettings::KEY_USE_PROXY = "Proxy/use_proxy";
const char* const PlumoSettings::KEY_AUTHENTICATION = "Proxy/authentication";
const char* const PlumoSettings::KEY_URL = "Proxy/url";

PlumoSettings* PlumoSettings::instance()
{
    // Never deleted, so the pointer stays valid until the process ends.
    static PlumoSettings* settings = new PlumoSettings;
    return settings;
}

PlumoSettings::PlumoSettings(QObject* parent) : QObject(parent)
{
    reload();
}

void PlumoSettings::reload()
{
    PlumoConfig s;
    QMutexLocker lock(&m_mutex);
    m_useProxy = s.value(QLatin1String(KEY_USE_PROXY), false).toBool();
    m_auth = s.value(QLatin1String(KEY_AUTHENTICATION), false).toBool();
    m_proxy = s.value(QLatin1String(KEY_URL)).toUrl();
}

bool PlumoSettings::isProxyEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_useProxy;
}

QUrl PlumoSettings::proxy() const
{
    QMutexLocker lock(&m_mutex);
    return m_proxy;
}

bool PlumoSettings::useProxyAuth() const
{
    QMutexLocker lock(&m_mutex);
    return m_auth;
}

void PlumoSettings::setNetworkSettings(bool useProxy, bool authentication, const QUrl& proxy)
{
    {
        QMutexLocker lock(&m_mutex);
        m_useProxy = useProxy;
        m_auth = authentication;
        m_proxy = proxy;
    }
    // The file is written after the lock is released, so getters do not wait for it; the values
    // are stored at the latest when s is destroyed.
    PlumoConfig s;
    s.setValue(QLatin1String(KEY_USE_PROXY), useProxy);
    s.setValue(QLatin1String(KEY_AUTHENTICATION), authentication);
    s.setValue(QLatin1String(KEY_URL), proxy);
}
