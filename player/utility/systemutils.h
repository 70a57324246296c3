#pragma once

// Process helpers over /proc: list, find and stop running programs by their
// executable name (compared without regard to case), and wait while handling
// events. Never instantiated.

#include <QObject>
#include <QStringList>

class SystemUtils : public QObject
{
    Q_OBJECT
public:
    // Executable names of the running processes, in process-id order.
    static QStringList processList();
    // Whether a process whose executable name equals `name` (any case) runs.
    static bool isRunning(const QString& name);
    // Sends SIGTERM to every other process of that name (never the own one);
    // false when a signal could not be sent.
    static bool killProcesses(const QString& name);
    // Waits `ms` milliseconds while processing the calling thread's events.
    // Part of the set; nothing in the program calls it (only its test does).
    static void sleep(unsigned int ms);

    // Hands the pages the heap holds free back to the system, on the global
    // thread pool: after a burst of short-lived allocations (the start, a
    // long list read in pages) the allocator keeps them otherwise, and they
    // count as the program's resident memory.
    static void releaseFreedMemory();

    // Executable name of one process: the file name of /proc/PID/exe, else its
    // comm; empty when the process is gone.
    static QString processName(qint64 pid);

private:
    SystemUtils() = delete;
};
