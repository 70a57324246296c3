/*
 * Finds processes by name through /proc and asks them to end, and offers two small helpers for
 * waiting and for returning heap memory. The process functions walk a snapshot of the numeric
 * /proc entries, so a process may vanish between listing and reading; unreadable entries are
 * therefore treated as ended or nameless.
 */
#include "systemutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace
{

QList<qint64> processIds()
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    // Directory entries come sorted as text, with "10" before "9", so the ids are sorted again as
    // numbers.
    std::sort(pids.begin(), pids.end());
    return pids;
}

// A zombie has ended; it only waits for its parent to collect it.
bool isZombie(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself contain ')', so the last one is sought; the state letter
    // follows after one space. In "42 (a) b) S" that is the S.
    const int close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) == 'Z' || line.at(close + 2) == 'X';
}

bool sameName(const QString& a, const QString& b)
{
    // An unreadable process name is empty and must not match, even when the name sought is empty
    // too.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString SystemUtils::processName(qint64 pid)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!target.isEmpty()) {
        // Linux adds this suffix once the running program's file has been removed or replaced, as
        // an update does; without the cut the name would no longer match.
        const QLatin1String deleted(" (deleted)");
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        return QFileInfo(target).fileName();
    }
    // Used when the exe link can't be read, as for kernel threads. The kernel cuts this name to 15
    // characters, so a longer name won't match through it.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QStringList SystemUtils::processList()
{
    QStringList names;
    for (qint64 pid : processIds()) {
        if (isZombie(pid))
            continue;
        const QString name = processName(pid);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool SystemUtils::isRunning(const QString& name)
{
    for (qint64 pid : processIds()) {
        if (sameName(processName(pid), name) && !isZombie(pid))
            return true;
    }
    return false;
}

// Sends SIGTERM without waiting, so true does not mean that the processes have ended. The calling
// process is left out.
bool SystemUtils::killProcesses(const QString& name)
{
    bool allStopped = true;
    const qint64 own = static_cast<qint64>(::getpid());
    for (qint64 pid : processIds()) {
        if (pid == own || !sameName(processName(pid), name) || isZombie(pid))
            continue;
        if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0) {
            // Gone meanwhile, or not ours to stop: skipped, like a process that
            // cannot be opened.
            if (errno != ESRCH && errno != EPERM)
                allStopped = false;
        }
    }
    return allStopped;
}

void SystemUtils::sleep(unsigned int ms)
{
    if (ms == 0)
        return;
    // A nested event loop keeps the caller's thread handling events, so slots may run, and even
    // re-enter the caller, before this returns.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(std::min<unsigned int>(ms, 0x7FFFFFFF)), &loop, &QEventLoop::quit);
    loop.exec();
}

void SystemUtils::releaseFreedMemory()
{
    // Run on a pool thread so that the caller need not wait while glibc hands free heap pages back
    // to the system.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}
