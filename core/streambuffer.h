#pragma once

// The state of a site song being fetched into its cache file, shared by the
// fetch thread (which appends) and the output thread (which reads and waits).

#include <QString>

#include <condition_variable>
#include <mutex>

namespace PlumoCore
{

struct StreamBuffer {
    QString path; // the file being written (the ".part" name until complete)
    std::mutex mutex;
    std::condition_variable changed;
    qint64 received = 0;  // bytes written to the file so far
    qint64 total = -1;    // Content-Length, -1 when unknown
    bool done = false;    // every byte is in the file
    bool failed = false;  // the fetch failed; no more data will come
    bool aborted = false; // the session ends; readers give up at once

    void addReceived(qint64 n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        received += n;
        changed.notify_all();
    }
    void setTotal(qint64 t)
    {
        std::lock_guard<std::mutex> lock(mutex);
        total = t;
        changed.notify_all();
    }
    void finish(bool ok)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (ok)
            done = true;
        else
            failed = true;
        changed.notify_all();
    }
    void abort()
    {
        std::lock_guard<std::mutex> lock(mutex);
        aborted = true;
        changed.notify_all();
    }
};

} // namespace PlumoCore
