/*
 * Serves reads of a regular file from four 64 KB blocks, reused in turn. read() splits a request
 * at block boundaries and copies each part from the block that blockAt() finds or loads with
 * pread(). The size is taken once at opening, and the blocks are shared without a lock, so calls
 * must not overlap.
 */
#include "cachedfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlumoCore
{

CachedFile::CachedFile(const QByteArray& encodedPath)
{
    // Non-blocking, so that a FIFO never holds the caller; reads of a
    // regular file are not affected.
    do {
        m_fd = ::open(encodedPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (m_fd < 0 && errno == EINTR);
    struct stat st {
    };
    if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0)
        m_size = st.st_size;
}

CachedFile::~CachedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 CachedFile::read(qint64 pos, char* data, qint64 length)
{
    if (m_fd < 0 || pos < 0 || length < 0)
        return -1;
    qint64 done = 0;
    while (done < length && pos + done < m_size) {
        const qint64 at = pos + done;
        const Block* block = blockAt(at);
        // An error after some bytes answers those bytes; only an error at the very start gives -1.
        if (!block)
            return done ? done : -1;
        // For example, 100 bytes at 65500 take 36 from the block at 0, then 64 from the one at
        // 65536.
        const qint64 n = qMin(length - done, block->start + qint64(block->data.size()) - at);
        if (n <= 0)
            break; // the file became shorter
        std::memcpy(data + done, block->data.constData() + (at - block->start), size_t(n));
        done += n;
    }
    return done;
}

const CachedFile::Block* CachedFile::blockAt(qint64 pos)
{
    const qint64 start = pos - pos % kBlockSize;
    for (const Block& b : m_blocks) {
        if (b.start == start)
            return &b;
    }
    Block& b = m_blocks[m_next];
    m_next = (m_next + 1) % kBlocks;
    // Unmarked until loaded, so that a failed read cannot leave the old start matching a changed
    // buffer.
    b.start = -1;
    b.data.resize(int(qMin(kBlockSize, m_size - start)));
    qint64 got = 0;
    while (got < b.data.size()) {
        const ssize_t n = ::pread(m_fd, b.data.data() + got, size_t(b.data.size() - got), off_t(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    if (got <= 0)
        return nullptr;
    b.data.resize(int(got));
    b.start = start;
    return &b;
}

} // namespace PlumoCore
