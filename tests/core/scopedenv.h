#pragma once

// Sets a process-wide environment variable for one test and restores it when
// the test ends, however it ends (a failed check returns from the test).

#include <QByteArray>
#include <QtGlobal>

class ScopedEnv
{
public:
    // value null: the variable is unset for the scope.
    ScopedEnv(const char* name, const char* value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name.constData(), m_old);
        else
            qunsetenv(m_name.constData());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray m_name;
    bool m_had;
    QByteArray m_old;
};
