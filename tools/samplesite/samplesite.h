#pragma once

// The sample site: a small site with the pages, XML documents, answers, pictures
// and songs the player asks for, so the player can be run and tested on a
// machine without the real site. It is served by the stand-in site on 127.0.0.1.
//
//   samplesite-gen DIR       writes the files below DIR (at build time; the songs
//                            are a few seconds of tones made with ffmpeg, MP3, in
//                            "music/64k" and "music/320k")
//   samplesite-serve DIR     serves DIR on a free port of 127.0.0.1 and prints
//                            "serving DIR at http://127.0.0.1:PORT"
//
// Tests serve it the same way:
//   StandInSite site;
//   SampleSite::serve(site, dir);
//   pointAllSiteHostsAt(site.host(), site.port());
//   SiteCipher::setSystemKey(SampleSite::kCipherKey);
//
// Every host kind of the player points at the one server. The answers that
// depend on the server's address (the media-server list, the download grant) or
// on the request (download offers) are made per request; the members' cloud
// collections are kept by the server for as long as it runs (samplecloud.h),
// starting from the sample folders.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class StandInSite;

namespace SampleSite
{

// The cipher key of the sample site's enciphered texts (a test value, not the
// real site's key).
constexpr quint64 kCipherKey = 0x706C756D6F2D3031ULL;
extern const char* const kCipherKeyText; // the same as 16 hex digits

struct Song {
    int id;
    QString name;
    QString uploader;
    int homeId;
    int seconds;
    QList<double> tones; // frequencies mixed into the song, Hz
    int genre;           // 1 slow, 2 house
    int tuiJian;
    int ding;
    int cai;
    QString path() const { return QStringLiteral("/%1.mp3").arg(id); }
    QString playTime() const { return QStringLiteral("00:%1").arg(seconds, 2, 10, QLatin1Char('0')); }
};

struct Station {
    int id;
    QString name;
    int collects;
    QList<int> songIds;
};

// A song list of the site's pages, and the folders every member starts with.
struct Folder {
    int id;
    QString name;
    QList<int> songIds;
};

// The sample member whom the sign-in services and pages sign in.
struct Member {
    QString name;
    QString password;
    QString vip;
    QString vipDate;
    QString djbi;
    QString jinbi;
    QString homeId;
};

const QList<Song>& songs();
const QList<Station>& stations();
const QList<Folder>& folders();
const Member& member();
const Song* findSong(int id);

// Writes every file of the site below `dir`; the songs need ffmpeg. False, with
// a message in `error`, when anything cannot be written.
bool writeFiles(const QString& dir, QString* error);

// Serves the files below `dir` and the per-request answers on `site`.
void serve(StandInSite& site, const QString& dir);

// The media-server list with every range on `baseUrl` (enciphered with `key`).
QByteArray serverList(const QString& baseUrl, quint64 key);
// The download offer of the songs of `ids` (all songs when none is known).
QByteArray downloadOffer(const QList<int>& ids);
// The download grant of the songs of `ids` in "320k", with their addresses on
// `baseUrl`.
QByteArray downloadGrant(const QString& baseUrl, const QList<int>& ids);

// The XML of a list of songs ("plants" of "PLANT" records), with paging counts
// when `paging` is set.
QByteArray songListXml(const QList<int>& ids, bool paging);
// The answer of a site operation.
QByteArray operationAnswer(const QString& backValue, const QString& backInfo,
                           const QString& folderId = QString(), const QString& folderName = QString());

// The pages and scripts: path below the site root -> contents.
QList<QPair<QString, QByteArray>> pages();

} // namespace SampleSite
