#pragma once

// What the core knows of one playable track: its path (or address), its length
// in seconds and its tags. The tag map uses the song row's keys where one fits.

#include <QMap>
#include <QString>

class FileInfo
{
public:
    // Keys of the tag map.
    enum MetaKey {
        TITLE = 0,   // song name
        FORMAT = 13, // decoder's name of the format, e.g. "MP3"
        ALBUM = 14,
        ARTIST = 30,
        COMMENT = 31,
        GENRE = 32,
        YEAR = 33,
        TRACK = 34
    };

    explicit FileInfo(const QString& path = QString());

    QString path() const { return m_path; }
    qint64 length() const { return m_length; } // seconds; 0 when unknown
    QMap<int, QString> metaData() const { return m_metaData; }
    QString metaData(int key) const { return m_metaData.value(key); }
    bool isEmpty() const { return m_path.isEmpty(); }

    void setPath(const QString& path) { m_path = path; }
    void setLength(qint64 seconds) { m_length = seconds; }
    void setMetaData(const QMap<int, QString>& metaData) { m_metaData = metaData; }
    void setMetaData(int key, const QString& value);

    bool operator==(const FileInfo& other) const;

private:
    QString m_path;
    qint64 m_length = 0;
    QMap<int, QString> m_metaData;
};
