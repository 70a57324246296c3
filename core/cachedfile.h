#pragma once

// A local file read through one descriptor. The blocks last read are kept: the
// demuxer and the tag reader mostly ask for the same few kilobytes at the head
// and the tail of the file, in many small reads and seeks, and each of those
// costs a copy here instead of a system call. Only regular files open.

#include <QByteArray>
#include <QtGlobal>

namespace PlumoCore
{

class CachedFile
{
public:
    explicit CachedFile(const QByteArray& encodedPath);
    ~CachedFile();
    CachedFile(const CachedFile&) = delete;
    CachedFile& operator=(const CachedFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }

    // Copies up to `length` bytes from `pos`: answers the count, 0 at the end
    // of the file, -1 on a read error.
    qint64 read(qint64 pos, char* data, qint64 length);

private:
    static constexpr qint64 kBlockSize = 64 * 1024;
    static constexpr int kBlocks = 4;
    struct Block {
        qint64 start = -1;
        QByteArray data;
    };

    const Block* blockAt(qint64 pos);

    int m_fd = -1;
    qint64 m_size = 0;
    Block m_blocks[kBlocks];
    int m_next = 0;
};

} // namespace PlumoCore
