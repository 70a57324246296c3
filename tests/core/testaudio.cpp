#include "testaudio.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>

#include <cmath>

namespace TestAudio
{

bool writeSineWav(const QString& path, double seconds, double frequency, double amplitude, int rate,
                  int channels)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const quint32 frames = static_cast<quint32>(seconds * rate);
    const quint32 dataBytes = frames * channels * 2;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(channels) << quint32(rate) << quint32(rate * channels * 2)
        << quint16(channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        const qint16 s = static_cast<qint16>(std::lrint(v * 32767.0));
        for (int c = 0; c < channels; ++c)
            out << s;
    }
    return out.status() == QDataStream::Ok;
}

bool encodeMp3(const QString& wav, const QString& mp3, int kbps, const QString& title, const QString& album)
{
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
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFile::exists(mp3);
}

} // namespace TestAudio
