/*
 * Forwards reads and writes to a QSettings on the INI file, whose folder configFile() creates
 * before the file is opened.
 */
#include "plumoconfig.h"

#include "plumo.h"

PlumoConfig::PlumoConfig() : m_settings(Plumo::configFile(), QSettings::IniFormat) {}

QVariant PlumoConfig::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

void PlumoConfig::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
}

void PlumoConfig::sync()
{
    m_settings.sync();
}
