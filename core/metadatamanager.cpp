#include "metadatamanager.h"

#include "fileinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#include <taglib/fileref.h>
#include <taglib/tag.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "corelog.h"

namespace
{

// File kinds offered to the user: a name, the file patterns, and the demuxer and
// one decoder that must be present in the linked FFmpeg for the kind to be listed.
struct Kind {
    const char* name;
    const char* patterns;
    const char* demuxer;
    const char* decoder;
};

const Kind KINDS[] = {
    {"MPEG Audio", "*.mp3 *.mp2 *.mpga", "mp3", "mp3float"},
    {"Ogg Vorbis", "*.ogg *.oga", "ogg", "vorbis"},
    {"Opus", "*.opus", "ogg", "opus"},
    {"FLAC", "*.flac", "flac", "flac"},
    {"WAVE", "*.wav", "wav", "pcm_s16le"},
    {"AIFF", "*.aif *.aiff", "aiff", "pcm_s16be"},
    {"MPEG-4 Audio", "*.m4a *.m4b *.mp4", "mov", "aac"},
    {"AAC", "*.aac", "aac", "aac"},
    {"Windows Media Audio", "*.wma *.asf", "asf", "wmav2"},
    {"Monkey's Audio", "*.ape", "ape", "ape"},
    {"WavPack", "*.wv", "wv", "wavpack"},
    {"Musepack", "*.mpc", "mpc8", "mpc8"},
    {"True Audio", "*.tta", "tta", "tta"},
    {"AC-3", "*.ac3", "ac3", "ac3"},
    {"DTS", "*.dts", "dts", "dca"},
    {"Matroska Audio", "*.mka *.webm", "matroska", "vorbis"},
    {"AMR", "*.amr", "amr", "amrnb"},
    {"Sun Audio", "*.au *.snd", "au", "pcm_mulaw"},
    {"Speex", "*.spx", "ogg", "libspeex"},
};

QString tagText(const TagLib::String& s)
{
    return QString::fromStdWString(s.toWString()).trimmed();
}

} // namespace

MetaDataManager* MetaDataManager::instance()
{
    static MetaDataManager manager;
    return &manager;
}

MetaDataManager::MetaDataManager()
{
    PlumoCore::installFfmpegLog();
    for (const Kind& kind : KINDS) {
        if (!av_find_input_format(kind.demuxer) || !avcodec_find_decoder_by_name(kind.decoder))
            continue;
        Format f;
        f.name = QString::fromLatin1(kind.name);
        f.patterns = QString::fromLatin1(kind.patterns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        m_formats.append(f);
    }
    QStringList alternatives;
    for (const QString& pattern : nameFilters())
        alternatives << QRegularExpression::wildcardToRegularExpression(pattern);
    m_namePattern =
        QRegularExpression(alternatives.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
    m_namePattern.optimize();
}

QStringList MetaDataManager::nameFilters() const
{
    QStringList all;
    for (const Format& f : m_formats) {
        for (const QString& p : f.patterns) {
            if (!all.contains(p))
                all.append(p);
        }
    }
    return all;
}

QStringList MetaDataManager::filters() const
{
    QStringList out;
    for (const Format& f : m_formats)
        out.append(QStringLiteral("%1 (%2)").arg(f.name, f.patterns.join(QLatin1Char(' '))));
    return out;
}

QStringList MetaDataManager::protocols() const
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
}

bool MetaDataManager::supports(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    return m_namePattern.match(info.fileName()).hasMatch();
}

void MetaDataManager::prepareForAnotherThread()
{
    // Nothing is shared between threads beyond this object's constant tables;
    // make sure they exist before a loader thread asks.
    instance();
}

namespace
{

// Opens a local file with libavformat; answers the length in ms (0 when
// unknown) and the format's name, or false when no decodable audio is found.
bool probe(const QString& path, qint64* lengthMs, QString* formatName)
{
    AVFormatContext* fmt = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    if (avformat_open_input(&fmt, encoded.constData(), nullptr, nullptr) < 0)
        return false;
    bool ok = false;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const AVCodec* codec = nullptr;
        const int idx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (idx >= 0 && codec) {
            ok = true;
            qint64 ms = 0;
            if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
                ms = fmt->duration / 1000;
            else {
                const AVStream* st = fmt->streams[idx];
                if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
                    ms = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
            }
            if (lengthMs)
                *lengthMs = ms;
            if (formatName)
                *formatName = QString::fromUtf8(fmt->iformat->name).toUpper();
        }
    }
    avformat_close_input(&fmt);
    return ok;
}

} // namespace

bool MetaDataManager::isPlayable(const QString& path) const
{
    const QFileInfo info(path);
    return info.isFile() && probe(path, nullptr, nullptr);
}

QList<FileInfo*> MetaDataManager::createPlayList(const QString& path, bool useMetaData) const
{
    QList<FileInfo*> list;
    QString local = path;
    const int sep = path.indexOf(QLatin1String("://"));
    if (sep > 0) {
        const QString scheme = path.left(sep);
        if (!protocols().contains(scheme))
            return list;
        if (scheme != QLatin1String("file")) {
            list.append(new FileInfo(path));
            return list;
        }
        local = QUrl(path).toLocalFile();
    }

    const QFileInfo info(local);
    if (!info.isFile())
        return list;
    qint64 ms = 0;
    QString formatName;
    if (!probe(local, &ms, &formatName)) {
        qCDebug(plumoCore) << "not playable:" << local;
        return list;
    }
    auto* entry = new FileInfo(local);
    entry->setLength((ms + 500) / 1000);
    if (useMetaData) {
        entry->setMetaData(FileInfo::FORMAT, formatName);
        const QByteArray encoded = QFile::encodeName(local);
        TagLib::FileRef ref(encoded.constData(), false);
        if (!ref.isNull() && ref.tag()) {
            const TagLib::Tag* tag = ref.tag();
            const QString title = tagText(tag->title());
            if (!title.isEmpty())
                entry->setMetaData(FileInfo::TITLE, title);
            const QString artist = tagText(tag->artist());
            if (!artist.isEmpty())
                entry->setMetaData(FileInfo::ARTIST, artist);
            const QString album = tagText(tag->album());
            if (!album.isEmpty())
                entry->setMetaData(FileInfo::ALBUM, album);
            const QString comment = tagText(tag->comment());
            if (!comment.isEmpty())
                entry->setMetaData(FileInfo::COMMENT, comment);
            const QString genre = tagText(tag->genre());
            if (!genre.isEmpty())
                entry->setMetaData(FileInfo::GENRE, genre);
            if (tag->year())
                entry->setMetaData(FileInfo::YEAR, QString::number(tag->year()));
            if (tag->track())
                entry->setMetaData(FileInfo::TRACK, QString::number(tag->track()));
        }
    }
    list.append(entry);
    return list;
}
