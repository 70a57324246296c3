#pragma once

// What the core can play and what it knows of a file. Safe to call from any
// thread (the file loaders call it from their own threads).

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

class FileInfo;
struct AVInputFormat;

class MetaDataManager
{
public:
    // The process-wide instance, created on first use.
    static MetaDataManager* instance();

    // One entry per playable track of `path`, owned by the caller. A local file
    // is probed by the decoder library (its length in seconds) and, when
    // `useMetaData` is set, its tags are read. A URL whose scheme is one of
    // protocols() gives one entry of length 0. Anything else gives no entry.
    QList<FileInfo*> createPlayList(const QString& path, bool useMetaData = true) const;

    // Wildcard patterns of the playable files ("*.mp3", ...).
    QStringList nameFilters() const;
    // The same grouped for file dialogs ("MPEG Audio (*.mp3 *.mp2)", ...).
    QStringList filters() const;
    // An existing regular file whose name matches nameFilters().
    bool supports(const QString& path) const;
    // URL schemes the core plays: "file", "http", "https".
    QStringList protocols() const;
    // Called on the GUI thread before a loading thread starts.
    void prepareForAnotherThread();

    // True when the decoder library opens the local file and finds a decodable
    // audio stream in it.
    bool isPlayable(const QString& path) const;

private:
    MetaDataManager();
    struct Format {
        QString name;
        QStringList patterns;
    };
    // The demuxer a suffix names, for the kinds whose demuxer refuses a file
    // without its signature ("wav", "flac", ...) and for MPEG audio, whose
    // demuxer is used only once the file is seen to start with MPEG audio
    // frames (`*mpegFrames` is then set). Other raw streams are recognised by
    // their content.
    const AVInputFormat* demuxerFor(const QString& path, bool* mpegFrames) const;

    QList<Format> m_formats;
    QRegularExpression m_namePattern;                // any of nameFilters(), whole name, any case
    QHash<QString, const AVInputFormat*> m_demuxers; // lower-case suffix -> demuxer
    QSet<QString> m_mpegSuffixes;                    // "mp3", "mp2", "mpga"
    QSet<int> m_decodable;                           // codec ids the linked FFmpeg decodes
};
