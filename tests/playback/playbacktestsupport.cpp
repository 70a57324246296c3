/*
 * Builds the surroundings a playback test needs on disk and in memory. Sound files are synthesised
 * byte by byte, then reopened by path through TagLib for their tags. Plug-in folders are filled
 * from the build's own folder before an environment variable is pointed at them, and the server
 * tables are replaced as one set. The functions that touch files report failure by returning false
 * and leave what was already written in place.
 */
#include "playbacktestsupport.h"

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "servertables.h"
#include "standinsite.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtMath>

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace PlaybackTest
{

bool writeWave(const QString& path, int milliseconds, const QString& title)
{
    const quint32 rate = 44100;
    const quint16 channels = 2;
    const quint16 bits = 16;
    // The 64-bit product keeps lengths above 97,391 ms from wrapping. For 20 ms this gives 882
    // frames, so 3528 data bytes and a RIFF size of 3564.
    const quint32 frames = quint32(qint64(rate) * milliseconds / 1000);
    const quint32 dataBytes = frames * channels * bits / 8;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    out << quint32(16) << quint16(1) << channels << rate << quint32(rate * channels * bits / 8)
        << quint16(channels * bits / 8) << bits;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i) {
        const qint16 sample = qint16(2000 * qSin(2 * M_PI * 440 * i / rate));
        out << sample << sample;
    }
    // Closing flushes the buffered samples, so TagLib finds a complete file when it reopens the
    // path.
    file.close();
    if (title.isEmpty())
        return true;
    return retag(path, title, QStringLiteral("Plumo Test"));
}

bool retag(const QString& path, const QString& title, const QString& artist)
{
    TagLib::FileRef ref(QFile::encodeName(path).constData());
    if (ref.isNull() || !ref.tag())
        return false;
    // toStdString() yields UTF-8, so the encoding must be named; TagLib's Latin-1 default would
    // garble accented titles.
    ref.tag()->setTitle(TagLib::String(title.toStdString(), TagLib::String::UTF8));
    ref.tag()->setArtist(TagLib::String(artist.toStdString(), TagLib::String::UTF8));
    ref.tag()->setAlbum(TagLib::String("Generated", TagLib::String::UTF8));
    return ref.save();
}

void serveMediaFrom(const StandInSite& site, int maxId)
{
    ServerTables tables;
    for (int i = 0; i < ServerKeyTypeCount; ++i) {
        auto* server = new Entity_Server;
        server->minId = 1;
        server->maxId = maxId;
        server->baseUrl = site.baseUrl() + QStringLiteral("/media");
        // Each slot gets its own list and server object, so no pointer is shared between kinds.
        tables[size_t(i)] = new QList<Entity_Server*>{server};
    }
    replaceServerTables(tables);
}

bool installTestPlugins(const QString& root)
{
    const QString built = QStringLiteral(PLUMO_TEST_PLUGIN_DIR);
    for (const char* folder : {"General", "PlayListFormats", "FileDialogs"}) {
        const QString name = QLatin1String(folder);
        QDir target(root);
        if (!target.mkpath(name) || !target.cd(name))
            return false;
        const QDir source(built + QLatin1Char('/') + name);
        const QStringList files = source.entryList(QDir::Files);
        for (const QString& file : files) {
            // QFile::copy() refuses to overwrite, so a copy left by an earlier call has to go
            // first.
            QFile::remove(target.filePath(file));
            if (!QFile::copy(source.filePath(file), target.filePath(file)))
                return false;
        }
        QFile junk(target.filePath(QStringLiteral("libjunk.so")));
        if (!junk.open(QIODevice::WriteOnly))
            return false;
        junk.write("this is not a plug-in\n");
    }
    // Set only after every folder is filled, so a failed call leaves the variable as it was.
    qputenv("PLUMO_PLUGINS_PATH", QFile::encodeName(QDir(root).absolutePath()));
    return true;
}

} // namespace PlaybackTest
