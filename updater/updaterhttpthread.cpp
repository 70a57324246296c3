/*
 * Fetches one byte range in a thread of its own: run() builds a request from the stored values,
 * hands it to the range fetcher, and passes on chunk sizes and the outcome as signals.
 */
#include "updaterhttpthread.h"

#include "rangefetch.h"
#include "updaterlog.h"

namespace PlumoUpdater
{

HttpThread::HttpThread(qint16 index, qint64 start, qint64 end, qint64 position, const QUrl& url, QFile* file,
                       QReadWriteLock* writeLock, qint64 total, QObject* parent)
    : QThread(parent), m_url(url), m_file(file), m_writeLock(writeLock), m_index(index), m_start(start),
      m_position(position), m_end(end), m_total(total)
{
}

HttpThread::~HttpThread()
{
    // Destroying a QThread that still runs aborts the program, so the destructor raises the stop
    // flag and then waits.
    stop();
    wait();
}

void HttpThread::run()
{
    m_written = 0;
    RangeRequest request{m_url, m_position, m_end, m_total};
    request.maxBytes = m_maxBytes;
    request.idleTimeoutMs = m_idleTimeoutMs;
    request.stopFlag = &m_stop;
    request.log = &lcUpdater;
    const RangeFetch::End end = RangeFetch::runHere(request, m_file, m_writeLock, [this](qint64 bytes) {
        m_written += bytes;
        emit progressChanged(m_index, bytes);
    });
    // Any end other than Complete, a requested stop included, counts as an error.
    emit finish(m_index, end != RangeFetch::End::Complete);
}

} // namespace PlumoUpdater
