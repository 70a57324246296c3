/*
 * Makes the audio files that tests play, and broken variants of them. The WAV writers put out a 44
 * byte header and then computed 16-bit samples, so sizes must be known before the first sample is
 * written. MP3 files come from running ffmpeg on such a WAV, and damageMp3Frames() then spoils
 * chosen frames of one. The functions share no state and report failure by their return value, so
 * callers have to check it.
 */
#include "testaudio.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>

#include <QList>
#include <QPair>

#include <algorithm>
#include <cmath>

namespace TestAudio
{

bool writeSineWav(const QString& path, double seconds, double frequency, double amplitude, int rate,
                  int channels)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A fraction of a frame is dropped. 2.0 s at 44100 Hz gives 88200 frames, in stereo 352800
    // data bytes.
    const quint32 frames = static_cast<quint32>(seconds * rate);
    const quint32 dataBytes = frames * channels * 2;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 header bytes plus the
    // samples.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // Length of the format block, 1 for PCM, channels, rate, bytes per second, bytes per frame,
    // bits per sample. The stream writes each value in the width of its type, so the casts define
    // the layout.
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        // Scaling by 32767 keeps an amplitude of up to 1 within 16 bits; a larger one would not
        // fit.
        const qint16 s = static_cast<qint16>(std::lrint(v * 32767.0));
        for (int c = 0; c < channels; ++c)
            out << s;
    }
    return out.status() == QDataStream::Ok;
}

bool writeToneSequence(const QString& path, const QList<QPair<double, double>>& tones, double amplitude,
                       int rate)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The header needs the total first. Each tone is rounded down on its own, exactly as in the
    // writing loop, or the declared size would not match the samples.
    quint32 frames = 0;
    for (const auto& tone : tones)
        frames += static_cast<quint32>(tone.second * rate);
    const quint32 dataBytes = frames * 4;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    // Carried over from tone to tone: only the step changes with the frequency, so the wave does
    // not jump at the joins. Wrapping at a full turn keeps the value small and precise.
    double phase = 0;
    for (const auto& tone : tones) {
        const quint32 n = static_cast<quint32>(tone.second * rate);
        const double step = 2.0 * M_PI * tone.first / rate;
        for (quint32 i = 0; i < n; ++i) {
            const qint16 s = static_cast<qint16>(std::lrint(amplitude * std::sin(phase) * 32767.0));
            out << s << s;
            phase = std::fmod(phase + step, 2.0 * M_PI);
        }
    }
    return out.status() == QDataStream::Ok;
}

bool encodeMp3(const QString& wav, const QString& mp3, int kbps, const QString& title, const QString& album)
{
    // With -y ffmpeg replaces an existing file instead of asking about it.
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-i"),
                     wav,
                     QStringLiteral("-codec:a"),
                     QStringLiteral("libmp3lame"),
                     QStringLiteral("-b:a"),
                     QStringLiteral("%1k").arg(kbps)};
    if (!title.isEmpty())
        args << QStringLiteral("-metadata") << QStringLiteral("title=%1").arg(title);
    if (!album.isEmpty())
        args << QStringLiteral("-metadata") << QStringLiteral("album=%1").arg(album);
    args << mp3;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    // Also false when ffmpeg could not be started, for instance because it is not installed.
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFile::exists(mp3);
}

int damageMp3Frames(const QString& in, const QString& out, double from, double to, Damage damage)
{
    QFile source(in);
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    QByteArray data = source.readAll();
    // Unsigned, because a negative char would spread its sign bits over the other bytes in the
    // shifts below.
    auto byte = [&data](int i) { return static_cast<quint8>(data.at(i)); };
    int pos = 0;
    // Skips an ID3v2 tag. Its size is stored in four bytes of 7 bits each and excludes the 10 byte
    // header: 0, 0, 2, 1 means 257, so the frames start at 267.
    if (data.startsWith("ID3") && data.size() > 10)
        pos = 10 + ((byte(6) << 21) | (byte(7) << 14) | (byte(8) << 7) | byte(9));
    // Zero marks the table entries without a usable value; a header that selects one is not
    // accepted as a frame.
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[] = {44100, 48000, 32000, 0};
    QList<QPair<int, int>> frames; // start, length
    while (pos + 4 <= data.size()) {
        const quint32 h =
            (quint32(byte(pos)) << 24) | (byte(pos + 1) << 16) | (byte(pos + 2) << 8) | byte(pos + 3);
        const int bitrate = kbps[(h >> 12) & 15];
        const int rate = rates[(h >> 10) & 3];
        // MPEG-1 layer III only.
        if ((h & 0xFFFE0000u) != 0xFFFA0000u || !bitrate || !rate) {
            // Not a frame header: try again one byte further on until one fits.
            ++pos;
            continue;
        }
        // 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with the padding bit set.
        const int length = 144 * bitrate * 1000 / rate + int((h >> 9) & 1);
        frames.append(qMakePair(pos, length));
        pos += length;
    }
    // A fixed start value, so the same input is damaged the same way on every run.
    quint32 seed = 7;
    int damaged = 0;
    for (int i = 0; i < frames.size(); ++i) {
        // The start is included and the end is not: 0.25 to 0.5 of 100 frames are frames 25 to 49.
        if (i < from * frames.size() || i >= to * frames.size())
            continue;
        // The last frame may be cut short by the end of the file.
        const int end = std::min(frames.at(i).first + frames.at(i).second, int(data.size()));
        for (int k = frames.at(i).first + 4; k < end; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after a few
            // steps.
            data[k] = damage == Damage::Ones ? char(0xff) : char(seed >> 24);
        }
        ++damaged;
    }
    QFile target(out);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(data) != data.size())
        return -1;
    return damaged;
}

bool writeWavDeclaring(const QString& path, int rate, int channels, int dataBytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(dataBytes);
    // A ramp from -2048 to 1984 in steps of 64 that starts over every 64 samples, whatever the
    // number of channels.
    for (int i = 0; i < dataBytes / 2; ++i)
        out << qint16((i % 64) * 64 - 2048);
    return out.status() == QDataStream::Ok;
}

} // namespace TestAudio
