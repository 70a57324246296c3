#pragma once

// Small files that declare pictures far larger than they are: a decoder that
// believes the header allocates gigabytes. The readers must refuse them from
// the header alone.

#include <QByteArray>
#include <QtEndian>

namespace hostile
{

// A BMP of 24-bit pixels declaring width x height, with a few bytes of pixels.
inline QByteArray bmpDeclaring(int width, int height)
{
    QByteArray out(54, '\0');
    auto* p = reinterpret_cast<uchar*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(54 + 64, p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    out.append(QByteArray(64, '\x7f'));
    return out;
}

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), reinterpret_cast<uchar*>(out.data()));
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), reinterpret_cast<uchar*>(crc.data()));
    return out + crc;
}

// An RGB PNG declaring width x height whose one data chunk holds a few rows
// of zeros.
inline QByteArray pngDeclaring(int width, int height)
{
    QByteArray header(13, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    qToBigEndian<quint32>(quint32(width), h);
    qToBigEndian<quint32>(quint32(height), h + 4);
    h[8] = 8;                                                         // bit depth
    h[9] = 2;                                                         // RGB
    const QByteArray rows = qCompress(QByteArray(4096, '\0')).mid(4); // a zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", rows) +
           pngChunk("IEND", QByteArray());
}

} // namespace hostile
