#include "samplesite.h"

#include "samplecloud.h"

#include "sitecipher.h"
#include "standinsite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QUrlQuery>
#include <QXmlStreamWriter>

#include <memory>

namespace SampleSite
{

const char* const kCipherKeyText = "706C756D6F2D3031";

// Station and folder tables name songs by these ids, and writeFiles() makes two MP3s for each
// entry. The list is built on the first call and never changes, so references and pointers into it
// stay good until the program ends.
const QList<Song>& songs()
{
    static const QList<Song> list = {
        {1001,
         QStringLiteral("夜色电音 Night Pulse"),
         QStringLiteral("DJ小林"),
         11,
         6,
         {220.0, 330.0},
         2,
         8,
         42,
         3},
        {1002, QStringLiteral("Sunrise House"), QStringLiteral("DJ Mei"), 12, 5, {261.6, 392.0}, 2, 5, 17, 1},
        {1003, QStringLiteral("慢摇时光"), QStringLiteral("DJ小林"), 11, 6, {196.0, 293.7}, 1, 9, 33, 2},
        {1004, QStringLiteral("Bass Line 128"), QStringLiteral("阿杰"), 13, 4, {110.0, 165.0}, 2, 3, 9, 0},
        {1005, QStringLiteral("雨夜 Remix"), QStringLiteral("DJ Mei"), 12, 5, {246.9, 370.0}, 1, 6, 21, 4},
        {1006, QStringLiteral("Club Tonight"), QStringLiteral("阿杰"), 13, 4, {293.7, 440.0}, 2, 4, 12, 1},
    };
    return list;
}

// Each station's id also names its song list, "xml/diantai7.xml", and its picture, "Pic120/7.jpg".
// The song ids must exist in songs().
const QList<Station>& stations()
{
    static const QList<Station> list = {
        {7, QStringLiteral("慢摇电台"), 120, {1003, 1005, 1001}},
        {8, QStringLiteral("House 电台"), 86, {1002, 1004, 1006}},
    };
    return list;
}

// Serves both as the folders a new member starts with and as the song lists that can be collected.
// SampleCloud copies the song ids unchecked, so they must exist in songs().
const QList<Folder>& folders()
{
    static const QList<Folder> list = {
        {31, QStringLiteral("我的最爱"), {1001, 1003}},
        {32, QStringLiteral("Party"), {1002, 1004, 1006}},
    };
    return list;
}

const Member& member()
{
    static const Member m = {QStringLiteral("试听会员"),   QStringLiteral("plumo"), QStringLiteral("1"),
                             QStringLiteral("2030-12-31"), QStringLiteral("120"),   QStringLiteral("35"),
                             QStringLiteral("11")};
    return m;
}

// The pointer goes into the static list: the caller does not own it and may keep it. An unknown id
// gives null.
const Song* findSong(int id)
{
    for (const Song& song : songs()) {
        if (song.id == id)
            return &song;
    }
    return nullptr;
}

namespace
{

QByteArray xmlHeader()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Both values go into one arg() call, so a "%1" inside the text is not replaced in a second pass.
// The value is escaped here, so callers pass plain text; the name is written as it is.
QString element(const char* name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), escaped(value));
}

// Kilobits per second become kilobytes by the 8 and megabytes by the 1024: 6 seconds at 320 give
// 240 kilobytes and "0.23", at 64 they give "0.05". It is worked out from the bitrate, not read
// from the file.
QString fileSizeText(const Song& song, int kbps)
{
    return QString::number(song.seconds * kbps / 8.0 / 1024.0, 'f', 2);
}

// The size is that of the 320 version. Each record ends with a line break, so lists are simply
// records joined together.
QString songRecord(const Song& song)
{
    return QStringLiteral("<PLANT>") + element("ID", QString::number(song.id)) +
           element("DJNAME", song.name) + element("PLAYURL", song.path()) + element("TIME", song.playTime()) +
           element("FILESIZE", fileSizeText(song, 320)) + element("UPLOADHY", song.uploader) +
           element("tuiJian", QString::number(song.tuiJian)) +
           element("HYhomeID", QString::number(song.homeId)) + element("Ding", QString::number(song.ding)) +
           element("Cai", QString::number(song.cai)) + QStringLiteral("</PLANT>\n");
}

QList<int> allSongIds()
{
    QList<int> ids;
    for (const Song& song : songs())
        ids << song.id;
    return ids;
}

// The known music ids of an "id" query value ("1001" or "1001,1002").
QList<int> idsOfQuery(const QByteArray& rawQuery, const char* key)
{
    // Keeps the order and any repeats, but drops ids findSong() does not know: "1001,7,1002" gives
    // 1001 and 1002. downloadOffer() and downloadGrant() use the songs without a null check and
    // depend on that.
    const QUrlQuery query(QString::fromUtf8(rawQuery));
    QList<int> ids;
    for (const QString& part : query.queryItemValue(QLatin1String(key)).split(QLatin1Char(','))) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && findSong(id))
            ids << id;
    }
    return ids;
}

StandInSite::Route xmlRoute(const QByteArray& body)
{
    StandInSite::Route route;
    route.body = body;
    route.contentType = "text/xml; charset=utf-8";
    return route;
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed write
// leaves an older file whole. A folder that could not be made shows up as a failed open().
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// A cover: a diagonal gradient in the station's or member's colour with a few
// bars of a level meter.
QImage coverPicture(int size, int seed)
{
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the seed alone, so the same id has the same colour at every size: seed 7
    // gives 469 % 360 = 109.
    const QColor base = QColor::fromHsv((seed * 67) % 360, 170, 200);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, base.lighter(130));
    g.setColorAt(1, base.darker(160));
    p.fillRect(image.rect(), g);
    const int bars = 7;
    // Seven bars, each with a gap of 0.6 bar widths before it, take 7 * 1.6 widths, so the last
    // bar ends exactly at the right edge.
    const qreal w = size / (bars * 1.6);
    for (int i = 0; i < bars; ++i) {
        // Heights look random but repeat for a seed, and lie between 0.2 and just under 0.8 of the
        // size. With seed 7 the first bar has 259 % 100 = 59, so 0.554 of the size. Standing on
        // 0.9, no bar reaches the top edge.
        const qreal h = size * (0.2 + 0.6 * (((seed + i * 5) * 37) % 100) / 100.0);
        p.fillRect(QRectF(w * 0.6 + i * w * 1.6, size * 0.9 - h, w, h), QColor(255, 255, 255, 200));
    }
    return image;
}

bool writePicture(const QString& path, const QImage& image, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "JPG", 90)) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// A few seconds of the song's tones, faded in and out, as MP3 at `bitrate`.
bool writeSong(const QString& path, const Song& song, const QString& bitrate, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // "-y" overwrites an earlier file without asking, as nobody could answer the question. The log
    // level leaves only errors on stderr, which the failure message below quotes.
    QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-y")};
    // Each tone is an input of its own, as long as the song, so they all end together.
    for (double tone : song.tones) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=%1:duration=%2").arg(tone).arg(song.seconds);
    }
    const int inputs = song.tones.size();
    QString filter;
    for (int i = 0; i < inputs; ++i)
        filter += QStringLiteral("[%1:a]").arg(i);
    // amix scales its inputs down by their number, and the volume step brings the level back up.
    // Two tones in a 6-second song give "[0:a][1:a]amix=inputs=2,volume=2", with the fade-out
    // starting at 5.5 so that it ends with the song. A song must therefore last longer than half a
    // second.
    filter += QStringLiteral("amix=inputs=%1,volume=%2,afade=t=in:d=0.3,afade=t=out:st=%3:d=0.5[out]")
                  .arg(inputs)
                  .arg(inputs)
                  .arg(song.seconds - 0.5);
    args << QStringLiteral("-filter_complex") << filter << QStringLiteral("-map") << QStringLiteral("[out]")
         << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-ar") << QStringLiteral("44100")
         << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-b:a") << bitrate
         << QStringLiteral("-metadata") << QStringLiteral("title=%1").arg(song.name)
         << QStringLiteral("-metadata") << QStringLiteral("artist=%1").arg(song.uploader) << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // A missing program is reported apart from a failed run, because the remedy differs.
    if (!ffmpeg.waitForStarted(10000)) {
        *error = QStringLiteral("ffmpeg cannot be started (tools/install-deps.sh installs it)");
        return false;
    }
    // The exit status and code mean something only once the process has finished, so the wait
    // comes first. After a minute without an end the song counts as failed, and the QProcess
    // destructor kills the process.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed for %1: %2")
                     .arg(path, QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
        return false;
    }
    return true;
}

// The picture paths are relative and must match the names writeFiles() gives the station covers.
QByteArray stationListXml()
{
    QString xml;
    xml += QStringLiteral("<CATALOG>\n");
    for (const Station& station : stations()) {
        xml += QStringLiteral("<PLANT>") + element("ID", QString::number(station.id)) +
               element("ZZname", station.name) +
               element("imgURL", QStringLiteral("Pic120/%1.jpg").arg(station.id)) +
               element("SCcount", QString::number(station.collects)) + QStringLiteral("</PLANT>\n");
    }
    xml += QStringLiteral("</CATALOG>\n");
    return xmlHeader() + xml.toUtf8();
}

QByteArray memberXml(const QString& baseUrl)
{
    const Member& m = member();
    const QString xml = QStringLiteral("<CATALOG>\n") + element("HYname", m.name) +
                        element("HYpwd", m.password) + element("HYVIP", m.vip) +
                        element("VIPdate", m.vipDate) + element("DJbi", m.djbi) + element("JinBi", m.jinbi) +
                        element("homeImg", baseUrl + QStringLiteral("/Pic48/%1.jpg").arg(m.homeId)) +
                        element("homeID", m.homeId) + element("HYzhuchedate", QStringLiteral("2015-05-01")) +
                        element("backValue", QStringLiteral("1")) +
                        element("backInfo", QStringLiteral("登录成功")) + QStringLiteral("\n</CATALOG>\n");
    return xmlHeader() + xml.toUtf8();
}

// Fixed numbers, the same for every song; a vote does not change them.
QByteArray voteXml()
{
    return xmlHeader() + QStringLiteral("<plants>\n<PLANT>").toUtf8() +
           QStringLiteral("<tuiJian>6</tuiJian><Ding>42</Ding><Cai>3</Cai><tingCount>1024</tingCount>"
                          "<downCount>77</downCount></PLANT>\n</plants>\n")
               .toUtf8();
}

// Play-path answer without a scrambled suffix: the song plays from the server
// list's address and its path alone.
QByteArray playPathAnswer()
{
    return "<newPlayPath></newPlayPath><backValue>0</backValue>";
}

// Files of the site that are the same for every server address.
QList<QPair<QString, QByteArray>> staticDocuments()
{
    QList<QPair<QString, QByteArray>> files;
    files << qMakePair(QStringLiteral("update/update-new.xml"),
                       xmlHeader() + "<update><PGversion>0</PGversion></update>\n");
    files << qMakePair(QStringLiteral("xml/morenPlayList.xml"), songListXml({1001, 1002, 1003}, false));
    files << qMakePair(QStringLiteral("xml/morenDianTai.xml"), stationListXml());
    // One list for each station, under the station's id, so a new station in stations() needs no
    // further entry here.
    for (const Station& station : stations())
        files << qMakePair(QStringLiteral("xml/diantai%1.xml").arg(station.id),
                           songListXml(station.songIds, true));
    files << qMakePair(QStringLiteral("loadmp3_JMPath_2015.asp"), playPathAnswer());
    files << qMakePair(QStringLiteral("loadmp3_JMPath_2015HQ.asp"), playPathAnswer());
    files << qMakePair(QStringLiteral("updatePCid.asp"), operationAnswer("1", QStringLiteral("已记录")));
    files << qMakePair(QStringLiteral("music_loadVote.asp"), voteXml());
    files << qMakePair(QStringLiteral("music_upVote.asp"), operationAnswer("1", QStringLiteral("投票成功")));
    files << qMakePair(QStringLiteral("music_updateTing.asp"), operationAnswer("1", QString()));
    files << qMakePair(QStringLiteral("SC_dianTan.asp"), operationAnswer("1", QStringLiteral("电台已收藏")));
    return files;
}

} // namespace

// Songs come in the order of the ids, and an unknown id gives no record. The record count is the
// number of ids passed in, so callers pass known ones. With paging there is always a single page,
// even for an empty list.
QByteArray songListXml(const QList<int>& ids, bool paging)
{
    QString xml = QStringLiteral("<plants>\n");
    for (int id : ids) {
        if (const Song* song = findSong(id))
            xml += songRecord(*song);
    }
    if (paging)
        xml += QStringLiteral("<pages><pagecount>1</pagecount><recordcount>%1</recordcount></pages>\n")
                   .arg(ids.size());
    xml += QStringLiteral("</plants>\n");
    return xmlHeader() + xml.toUtf8();
}

// All four elements are written every time, empty when there is nothing to say, so each answer has
// the same shape. Only creating a folder and collecting a song list fill in the folder's id and
// name.
QByteArray operationAnswer(const QString& backValue, const QString& backInfo, const QString& folderId,
                           const QString& folderName)
{
    const QString xml = QStringLiteral("<CATALOG>") + element("ZJID", folderId) +
                        element("ZJNAME", folderName) + element("backValue", backValue) +
                        element("backInfo", backInfo) + QStringLiteral("</CATALOG>\n");
    return xmlHeader() + xml.toUtf8();
}

QByteArray serverList(const QString& baseUrl, quint64 key)
{
    // Both music addresses are sent encrypted, so the reader needs the same key to use them. They
    // end in the folders writeFiles() fills, and a song's path is appended to them.
    SiteCipher cipher(key);
    const QString base64 = cipher.encryptToText(baseUrl + QStringLiteral("/music/64k"));
    const QString base320 = cipher.encryptToText(baseUrl + QStringLiteral("/music/320k"));
    // One range is enough, as it covers the id of every sample song.
    auto range = [](const QString& address) {
        return QStringLiteral("<PLANT><Min>1</Min><Max>999999</Max><ServerURL>%1</ServerURL></PLANT>")
            .arg(address);
    };
    // The version names the address, so a new port rebuilds the stored tables.
    const QString version =
        QStringLiteral("sample-%1").arg(QString::fromLatin1(baseUrl.toUtf8().toHex().right(8)));
    const QString xml = QStringLiteral("<servers>\n<HQversion>%1</HQversion>\n").arg(version) +
                        QStringLiteral("<HQpathS>") + range(base320) + QStringLiteral("</HQpathS>\n") +
                        QStringLiteral("<path64k>") + range(base64) + QStringLiteral("</path64k>\n") +
                        QStringLiteral("<TEMPHQpathS>") + range(base320) +
                        QStringLiteral("</TEMPHQpathS>\n") + QStringLiteral("<TEMPpath64k>") + range(base64) +
                        QStringLiteral("</TEMPpath64k>\n") + QStringLiteral("<HQdownload>") + range(base320) +
                        QStringLiteral("</HQdownload>\n") + QStringLiteral("</servers>\n");
    return xmlHeader() + xml.toUtf8();
}

QByteArray downloadOffer(const QList<int>& ids)
{
    // A query that names no known song is offered the whole catalogue instead of an empty list.
    const QList<int> offered = ids.isEmpty() ? allSongIds() : ids;
    // Every song appears in both sections, the 320 version at price 2 and the 64 version at 0. The
    // ids must be known, since the song is used without a null check; idsOfQuery() sees to that.
    auto records = [&offered](int kbps, int price) {
        QString xml;
        for (int id : offered) {
            const Song* song = findSong(id);
            xml += QStringLiteral("<PLANT>") + element("ID", QString::number(song->id)) +
                   element("DJNAME", song->name) + element("FILESIZE", fileSizeText(*song, kbps)) +
                   element("tuiJian", QString::number(song->tuiJian)) +
                   element("downBi", QString::number(price)) + QStringLiteral("</PLANT>\n");
        }
        return xml;
    };
    const QString xml = QStringLiteral("<plants>\n<down320>\n") + records(320, 2) +
                        QStringLiteral("</down320>\n<down64>\n") + records(64, 0) +
                        QStringLiteral("</down64>\n</plants>\n");
    return xmlHeader() + xml.toUtf8();
}

// Grants every request and charges nothing: the balances are the constants of member(). Without
// ids the answer is still a grant, just with no records. As in downloadOffer(), the ids must be
// known.
QByteArray downloadGrant(const QString& baseUrl, const QList<int>& ids)
{
    const Member& m = member();
    QString xml = QStringLiteral("<CATALOG>\n") + element("backValue", QStringLiteral("1")) +
                  element("backInfo", QStringLiteral("下载已获准")) + element("HYVIP", m.vip) +
                  element("DJbi", m.djbi) + element("JinBi", m.jinbi) + QStringLiteral("\n");
    for (int id : ids) {
        const Song* song = findSong(id);
        xml += QStringLiteral("<PLANT>") + element("ID", QString::number(song->id)) +
               element("DJNAME", song->name) + element("FILESIZE", fileSizeText(*song, 320)) +
               element("downloadURL", baseUrl + QStringLiteral("/music/320k") + song->path()) +
               QStringLiteral("</PLANT>\n");
    }
    xml += QStringLiteral("</CATALOG>\n");
    return xmlHeader() + xml.toUtf8();
}

// The files in the folder come from writeFiles(), which has to have run before they can be
// requested.
void serve(StandInSite& site, const QString& dir)
{
    site.setFolder("/", dir);
    // Read once and then built into the replies and copied into the download handler, so the site
    // must already have its final address when serve() is called.
    const QString base = site.baseUrl();
    site.setReply("/webServer320-64Path-2015.xml", serverList(base, kCipherKey));
    site.setReply("/HY_logon.asp", memberXml(base));
    site.setReply("/HY_reg.asp", memberXml(base));
    site.setHandler("/download_loadSingle.asp", [](const StandInSite::Request& request) {
        return xmlRoute(downloadOffer(idsOfQuery(request.rawQuery, "id")));
    });
    site.setHandler("/download_loadMore.asp", [](const StandInSite::Request& request) {
        return xmlRoute(downloadOffer(idsOfQuery(request.rawQuery, "id")));
    });
    site.setHandler("/download.asp", [base](const StandInSite::Request& request) {
        return xmlRoute(downloadGrant(base, idsOfQuery(request.rawQuery, "id")));
    });
    // The members' cloud collections, kept for as long as the server runs.
    auto cloud = std::make_shared<SampleCloud>();
    using Answer = QByteArray (SampleCloud::*)(const QByteArray&);
    // Each request path is paired with the method that answers it. A further request needs only an
    // entry here, as long as its method takes the raw query and returns the XML.
    const QList<QPair<QByteArray, Answer>> collection = {
        {"/box_load_folder.asp", &SampleCloud::folders},
        {"/box_load_DJ.asp", &SampleCloud::songs},
        {"/box_add_folder.asp", &SampleCloud::createFolder},
        {"/box_update_folder.asp", &SampleCloud::renameFolder},
        {"/box_del_folder.asp", &SampleCloud::deleteFolder},
        {"/box_clear_folder.asp", &SampleCloud::clearFolder},
        {"/box_add_dj.asp", &SampleCloud::addSongs},
        {"/box_move_dj.asp", &SampleCloud::moveSongs},
        {"/box_del_dj.asp", &SampleCloud::removeSongs},
        {"/box_sc_gedan.asp", &SampleCloud::collectSongList},
    };
    for (const auto& path : collection) {
        // Copied out because the table ends with serve(), while the handler is called later. Each
        // handler also holds its own share of the cloud, so all of them work on the same folders
        // and the last one to go frees it.
        const Answer answer = path.second;
        site.setHandler(path.first, [cloud, answer](const StandInSite::Request& request) {
            return xmlRoute((cloud.get()->*answer)(request.rawQuery));
        });
    }
    // Folder addresses of the help pages.
    site.setFile("/help2014/", dir + QStringLiteral("/help2014/index.htm"));
    site.setFile("/help2014", dir + QStringLiteral("/help2014/index.htm"));
}

bool writeFiles(const QString& dir, QString* error)
{
    // The helpers write to the error text without checking the pointer, so a null one is pointed
    // at a local string here.
    QString ignored;
    if (!error)
        error = &ignored;
    // Stops at the first failure and leaves what was already written. The songs come last, so
    // without ffmpeg the pages, documents and pictures are still there.
    for (const auto& file : pages()) {
        if (!writeBytes(dir + QLatin1Char('/') + file.first, file.second, error))
            return false;
    }
    for (const auto& file : staticDocuments()) {
        if (!writeBytes(dir + QLatin1Char('/') + file.first, file.second, error))
            return false;
    }
    for (const Station& station : stations()) {
        if (!writePicture(dir + QStringLiteral("/Pic120/%1.jpg").arg(station.id),
                          coverPicture(120, station.id), error))
            return false;
    }
    // Songs with the same homeId write the same file again. That does no harm, as the picture
    // depends only on size and id.
    for (const Song& song : songs()) {
        if (!writePicture(dir + QStringLiteral("/Pic48/%1.jpg").arg(song.homeId),
                          coverPicture(48, song.homeId), error))
            return false;
    }
    // Both versions are made from the same tones and share the song's path below their bitrate's
    // folder, so one path serves for either.
    for (const Song& song : songs()) {
        if (!writeSong(dir + QStringLiteral("/music/64k") + song.path(), song, QStringLiteral("64k"),
                       error) ||
            !writeSong(dir + QStringLiteral("/music/320k") + song.path(), song, QStringLiteral("320k"),
                       error))
            return false;
    }
    return true;
}

} // namespace SampleSite
