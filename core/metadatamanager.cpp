#include "metadatamanager.h"

#include "audioformat.h"
#include "cachedfile.h"
#include "fileinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tiostream.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "corelog.h"

namespace
{

// File kinds offered to the user: a name, the file patterns, and the demuxer and
// one decoder that must be present in the linked FFmpeg for the kind to be listed.
// `check` tells how a file of the kind may be opened with its demuxer without
// probing its content (which tries every demuxer libavformat has).
enum Check {
    Probe,      // always probe the content: the demuxer accepts nearly anything
    Signature,  // the demuxer refuses a file without the format's signature
    MpegFrames, // only when the file starts with a run of MPEG audio frames
};

struct Kind {
    const char* name;
    const char* patterns;
    const char* demuxer;
    const char* decoder;
    Check check;
};

const Kind KINDS[] = {
    {"MPEG Audio", "*.mp3 *.mp2 *.mpga", "mp3", "mp3float", MpegFrames},
    {"Ogg Vorbis", "*.ogg *.oga", "ogg", "vorbis", Signature},
    {"Opus", "*.opus", "ogg", "opus", Signature},
    {"FLAC", "*.flac", "flac", "flac", Signature},
    {"WAVE", "*.wav", "wav", "pcm_s16le", Signature},
    {"AIFF", "*.aif *.aiff", "aiff", "pcm_s16be", Signature},
    {"MPEG-4 Audio", "*.m4a *.m4b *.mp4", "mov", "aac", Signature},
    {"AAC", "*.aac", "aac", "aac", Probe},
    {"Windows Media Audio", "*.wma *.asf", "asf", "wmav2", Signature},
    {"Monkey's Audio", "*.ape", "ape", "ape", Signature},
    {"WavPack", "*.wv", "wv", "wavpack", Signature},
    {"Musepack", "*.mpc", "mpc8", "mpc8", Signature},
    {"True Audio", "*.tta", "tta", "tta", Signature},
    {"AC-3", "*.ac3", "ac3", "ac3", Probe},
    {"DTS", "*.dts", "dts", "dca", Probe},
    {"Matroska Audio", "*.mka *.webm", "matroska", "vorbis", Signature},
    {"AMR", "*.amr", "amr", "amrnb", Signature},
    {"Sun Audio", "*.au *.snd", "au", "pcm_mulaw", Signature},
    {"Speex", "*.spx", "ogg", "libspeex", Signature},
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
        const AVInputFormat* demuxer = av_find_input_format(kind.demuxer);
        if (!demuxer || !avcodec_find_decoder_by_name(kind.decoder))
            continue;
        Format f;
        f.name = QString::fromLatin1(kind.name);
        f.patterns = QString::fromLatin1(kind.patterns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        m_formats.append(f);
        for (const QString& pattern : f.patterns) {
            const QString suffix = pattern.mid(2).toLower(); // "*.wav" -> "wav"
            if (kind.check != Probe)
                m_demuxers.insert(suffix, demuxer);
            if (kind.check == MpegFrames)
                m_mpegSuffixes.insert(suffix);
        }
    }
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
        if (av_codec_is_decoder(codec))
            m_decodable.insert(codec->id);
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

using PlumoCore::CachedFile;

namespace
{

// The tag reader's view of a CachedFile; nothing is ever written.
class TagStream : public TagLib::IOStream
{
public:
    TagStream(CachedFile* file, const QByteArray& name) : m_file(file), m_name(name) {}

    TagLib::FileName name() const override { return m_name.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        const qint64 wanted = qMin(qint64(length), m_file->size() - m_pos);
        if (wanted <= 0)
            return TagLib::ByteVector();
        TagLib::ByteVector data(static_cast<unsigned int>(wanted), '\0');
        const qint64 got = m_file->read(m_pos, data.data(), wanted);
        if (got <= 0)
            return TagLib::ByteVector();
        data.resize(static_cast<unsigned int>(got));
        m_pos += got;
        return data;
    }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return m_file->isOpen(); }
    void seek(long offset, Position p) override
    {
        const qint64 base = p == Beginning ? 0 : p == Current ? m_pos : m_file->size();
        m_pos = qMax<qint64>(0, base + offset);
    }
    long tell() const override { return long(m_pos); }
    long length() override { return long(m_file->size()); }
    void truncate(long) override {}

private:
    CachedFile* m_file;
    QByteArray m_name;
    qint64 m_pos = 0;
};

// The demuxer's view of a CachedFile.
struct AvSource {
    CachedFile* file;
    qint64 pos;
};

int avRead(void* opaque, uint8_t* buffer, int size)
{
    auto* source = static_cast<AvSource*>(opaque);
    const qint64 n = source->file->read(source->pos, reinterpret_cast<char*>(buffer), size);
    if (n < 0)
        return AVERROR(EIO);
    if (n == 0)
        return AVERROR_EOF;
    source->pos += n;
    return int(n);
}

int64_t avSeek(void* opaque, int64_t offset, int whence)
{
    auto* source = static_cast<AvSource*>(opaque);
    if (whence & AVSEEK_SIZE)
        return source->file->size();
    whence &= ~AVSEEK_FORCE;
    qint64 target = 0;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = source->pos + offset;
    else if (whence == SEEK_END)
        target = source->file->size() + offset;
    else
        return AVERROR(EINVAL);
    if (target < 0)
        return AVERROR(EINVAL);
    source->pos = target;
    return target;
}

// The best audio stream of an opened file with a decoder for it, or -1.
// `decodable` holds the codec ids that have a decoder: looking one up in
// libavcodec walks its whole list of codecs.
int audioStream(AVFormatContext* fmt, const QSet<int>& decodable)
{
    int idx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (idx >= 0 && decodable.contains(fmt->streams[idx]->codecpar->codec_id))
        return idx;
    // The preferred stream has no decoder: let libavformat choose among those
    // that have one.
    const AVCodec* codec = nullptr;
    idx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    return idx >= 0 && codec ? idx : -1;
}

qint64 durationMs(const AVFormatContext* fmt, const AVStream* st)
{
    if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        return fmt->duration / 1000;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
    return 0;
}

bool hasAudioParameters(const AVStream* st)
{
    return st->codecpar->sample_rate > 0 && st->codecpar->ch_layout.nb_channels > 0;
}

// Opens `file` with libavformat, with `demuxer` or (null) by probing its
// content. Answers the length in ms (0 when unknown) and the format's name, or
// false when no decodable audio is found. The stream analysis, which reads and
// decodes the first packets, runs only when the header leaves the codec's
// parameters or the length unknown.
// What the first of a run of MPEG audio frames at the start of a file says.
struct MpegStart {
    int rate = 0;
    int channels = 0;
    AVCodecID codec = AV_CODEC_ID_NONE;
};

bool probeWith(CachedFile& file, const QByteArray& name, const AVInputFormat* demuxer,
               const QSet<int>& decodable, const MpegStart* mpeg, qint64* lengthMs, QString* formatName)
{
    const int ioSize = 4 * 1024;
    const int64_t kAnalyzedBytes = 128 * 1024;
    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(ioSize));
    if (!ioBuffer)
        return false;
    AvSource source{&file, 0};
    AVIOContext* io = avio_alloc_context(ioBuffer, ioSize, 0, &source, &avRead, nullptr, &avSeek);
    if (!io) {
        av_free(ioBuffer);
        return false;
    }
    AVFormatContext* fmt = avformat_alloc_context();
    bool ok = false;
    if (fmt) {
        fmt->pb = io;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        // On failure the context is freed (the I/O context is ours).
        if (avformat_open_input(&fmt, name.constData(), demuxer, nullptr) >= 0) {
            int idx = audioStream(fmt, decodable);
            bool known =
                idx >= 0 && hasAudioParameters(fmt->streams[idx]) && durationMs(fmt, fmt->streams[idx]) > 0;
            // MPEG audio: the demuxer leaves the rate and the channels to the
            // analysis, which decodes; the first frame's header (read before)
            // tells them, and a Xing or Info header the length.
            bool fromHeader = false;
            // (The demuxer's stream has no parameters yet, so it is not "best".)
            if (!known && mpeg && mpeg->rate > 0 && decodable.contains(mpeg->codec)) {
                for (unsigned i = 0; i < fmt->nb_streams && !known; ++i) {
                    const AVStream* st = fmt->streams[i];
                    if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && durationMs(fmt, st) > 0) {
                        idx = static_cast<int>(i);
                        known = fromHeader = true;
                    }
                }
            }
            // A file opened by its suffix's demuxer shows its parameters in its
            // first frames; if it does not, probing its content tries again
            // with the full analysis.
            if (!known && demuxer)
                fmt->probesize = kAnalyzedBytes;
            if (!known && avformat_find_stream_info(fmt, nullptr) >= 0) {
                idx = audioStream(fmt, decodable);
                known = idx >= 0 && hasAudioParameters(fmt->streams[idx]);
            }
            if (known) {
                // A file the output cannot take is not offered at all.
                const AVCodecParameters* par = fmt->streams[idx]->codecpar;
                AVChannelLayout layout{};
                if (fromHeader)
                    av_channel_layout_default(&layout, mpeg->channels);
                else
                    av_channel_layout_copy(&layout, &par->ch_layout);
                const QString unplayable =
                    PlumoCore::unplayableFormat(fromHeader ? mpeg->rate : par->sample_rate, layout);
                av_channel_layout_uninit(&layout);
                if (!unplayable.isEmpty()) {
                    qCDebug(plumoCore) << "the output cannot take" << unplayable;
                    known = false;
                }
            }
            if (known) {
                ok = true;
                if (lengthMs)
                    *lengthMs = durationMs(fmt, fmt->streams[idx]);
                if (formatName)
                    *formatName = QString::fromUtf8(fmt->iformat->name).toUpper();
            }
            avformat_close_input(&fmt);
        }
    }
    av_freep(&io->buffer); // the demuxer may have replaced the first buffer
    avio_context_free(&io);
    return ok;
}

// Length in bytes of the MPEG audio frame with header `h`, or 0 when `h` is no
// valid frame header (free-format frames are not recognised).
int mpegFrameLength(quint32 h)
{
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return 0;
    const int version = (h >> 19) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5, 1: reserved
    const int layer = (h >> 17) & 3;   // 3: layer I, 2: layer II, 1: layer III, 0: reserved
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const short kbps[2][3][15] = {
        {// MPEG-1: layers I, II, III
         {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {// MPEG-2 and 2.5
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = kbps[mpeg1 ? 0 : 1][3 - layer][bitrateIndex] * 1000;
    const int padding = (h >> 9) & 1;
    if (layer == 3)
        return (12 * bitrate / rate + padding) * 4;
    if (layer == 1 && !mpeg1)
        return 72 * bitrate / rate + padding;
    return 144 * bitrate / rate + padding;
}

// True when, after its ID3v2 tags, the file starts (within 64 KiB) with a run
// of MPEG audio frames of one version, layer and rate, each header where the
// frame before it ends. Text, other formats and noise do not.
bool startsWithMpegFrames(CachedFile& file, MpegStart* found)
{
    const int kRun = 5;
    const qint64 kSearch = 64 * 1024;
    unsigned char head[10];
    qint64 start = 0;
    while (file.read(start, reinterpret_cast<char*>(head), 10) == 10 && std::memcmp(head, "ID3", 3) == 0 &&
           head[3] != 0xff && head[4] != 0xff && ((head[6] | head[7] | head[8] | head[9]) & 0x80) == 0) {
        start += 10 + ((qint64(head[6]) << 21) | (head[7] << 14) | (head[8] << 7) | head[9]) +
                 ((head[5] & 0x10) ? 10 : 0);
    }
    auto headerAt = [&file](qint64 pos, quint32* h) {
        unsigned char b[4];
        if (file.read(pos, reinterpret_cast<char*>(b), 4) != 4)
            return false;
        *h = (quint32(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
        return true;
    };
    // Read a little at a time: the first frame is usually within a few bytes.
    const qint64 kChunk = 4096;
    unsigned char w[kChunk + 3];
    for (qint64 offset = 0; offset < kSearch; offset += kChunk) {
        const qint64 n = file.read(start + offset, reinterpret_cast<char*>(w), kChunk + 3);
        for (qint64 i = 0; i < kChunk && i + 4 <= n; ++i) {
            if (w[i] != 0xff)
                continue;
            const quint32 first = (quint32(w[i]) << 24) | (w[i + 1] << 16) | (w[i + 2] << 8) | w[i + 3];
            if (!mpegFrameLength(first))
                continue;
            qint64 at = start + offset + i;
            int frames = 0;
            quint32 h = 0;
            while (frames < kRun && headerAt(at, &h) && (h & 0xFFFE0C00u) == (first & 0xFFFE0C00u)) {
                const int length = mpegFrameLength(h);
                if (!length)
                    break;
                at += length;
                ++frames;
            }
            if (frames == kRun) {
                const int version = (first >> 19) & 3;
                const int layer = (first >> 17) & 3;
                static const int rates[3] = {44100, 48000, 32000};
                found->rate = rates[(first >> 10) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
                found->channels = ((first >> 6) & 3) == 3 ? 1 : 2;
                found->codec = layer == 3 ? AV_CODEC_ID_MP1 : layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP3;
                return true;
            }
        }
        if (n < kChunk + 3)
            break;
    }
    return false;
}

// The demuxer the suffix names when it accepts the file, else whatever probing
// the content finds (a file with a wrong suffix still plays).
bool probe(CachedFile& file, const QByteArray& name, const AVInputFormat* demuxer, const QSet<int>& decodable,
           const MpegStart* mpeg, qint64* lengthMs, QString* formatName)
{
    if (!file.isOpen())
        return false;
    if (demuxer && probeWith(file, name, demuxer, decodable, mpeg, lengthMs, formatName))
        return true;
    return probeWith(file, name, nullptr, decodable, nullptr, lengthMs, formatName);
}

} // namespace

const AVInputFormat* MetaDataManager::demuxerFor(const QString& path, bool* mpegFrames) const
{
    *mpegFrames = false;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return nullptr;
    const QString suffix = path.mid(dot + 1).toLower();
    *mpegFrames = m_mpegSuffixes.contains(suffix);
    return m_demuxers.value(suffix, nullptr);
}

bool MetaDataManager::isPlayable(const QString& path) const
{
    const QByteArray encoded = QFile::encodeName(path);
    CachedFile file(encoded);
    bool mpegFrames = false;
    const AVInputFormat* demuxer = demuxerFor(path, &mpegFrames);
    MpegStart mpeg;
    if (mpegFrames && !startsWithMpegFrames(file, &mpeg))
        demuxer = nullptr;
    return probe(file, encoded, demuxer, m_decodable, mpegFrames ? &mpeg : nullptr, nullptr, nullptr);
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

    // One descriptor serves the demuxer and the tag reader; it refuses
    // anything but a regular file.
    const QByteArray encoded = QFile::encodeName(local);
    CachedFile file(encoded);
    if (!file.isOpen())
        return list;
    qint64 ms = 0;
    QString formatName;
    bool mpegFrames = false;
    const AVInputFormat* demuxer = demuxerFor(local, &mpegFrames);
    MpegStart mpeg;
    if (mpegFrames && !startsWithMpegFrames(file, &mpeg))
        demuxer = nullptr;
    if (!probe(file, encoded, demuxer, m_decodable, mpegFrames ? &mpeg : nullptr, &ms, &formatName)) {
        qCDebug(plumoCore) << "not playable:" << local;
        return list;
    }
    auto* entry = new FileInfo(local);
    entry->setLength((ms + 500) / 1000);
    if (useMetaData) {
        entry->setMetaData(FileInfo::FORMAT, formatName);
        TagStream stream(&file, encoded);
        TagLib::FileRef ref(&stream, false);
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
