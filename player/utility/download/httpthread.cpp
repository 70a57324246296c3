/*
 * Runs one RangeFetch from start to end on this thread and turns its chunks and its result into
 * signals. Other threads talk to a running worker only through atomics: the stop flag going in and
 * the written count coming out.
 */
#include "httpthread.h"

#include "downloadlog.h"
#include "rangefetch.h"

namespace
{
std::atomic<int> s_idleTimeoutMs{60000};
} // namespace

int HttpThread::idleTimeoutMs()
{
    return s_idleTimeoutMs;
}

void HttpThread::setIdleTimeoutMs(int ms)
{
    s_idleTimeoutMs = ms;
}

// For a total of 1000 and an end of 1000 the limit is min(1000, 999) + 1 = 1000: position 1000 is
// kept, 1001 goes back to the start.
HttpThread::HttpThread(qint16 index, qint64 start, qint64 end, qint64 position, const QUrl& url, QFile* file,
                       QReadWriteLock* writeLock, qint64 total)
    : m_url(url), m_file(file), m_writeLock(writeLock), m_index(index), m_start(start), m_position(position),
      m_end(end), m_total(total)
{
    // A position past the range's finished position fetches the whole range again.
    if (m_position > qMin(m_end, m_total - 1) + 1)
        m_position = m_start;
}

HttpThread::~HttpThread()
{
    stop();
    wait();
}

QByteArray HttpThread::rangeHeader() const
{
    return RangeFetch::rangeHeader(m_position, m_end);
}

void HttpThread::run()
{
    m_written = 0;
    RangeRequest request{m_url, m_position, m_end, m_total};
    // Read once per run, so a later change does not reach a range under way.
    request.idleTimeoutMs = m_idleTimeoutMs > 0 ? m_idleTimeoutMs : idleTimeoutMs();
    request.maxBytes = m_maxBytes;
    request.stopFlag = &m_stop;
    request.log = m_log;
    const RangeFetch::End end = RangeFetch::runHere(request, m_file, m_writeLock, [this](qint64 bytes) {
        m_written += bytes;
        emit progressChanged(m_index, long(bytes));
    });
    if (end == RangeFetch::End::Stopped)
        emit stopdownoad(m_index, false);
    else
        emit finish(m_index, end != RangeFetch::End::Complete);
}
