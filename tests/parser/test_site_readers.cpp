// Every site reader against replies served by the stand-in site: the normal
// reply, the site's XML quirks, broken and cut-off replies, time-outs and pages
// of the wrong kind.
#include "entity_downloadinfo.h"
#include "entity_realdownload.h"
#include "entity_result.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "parser_collect_action.h"
#include "parser_collect_folder.h"
#include "parser_collect_music.h"
#include "parser_download.h"
#include "parser_download_real.h"
#include "parser_login.h"
#include "parser_music.h"
#include "parser_radio.h"
#include "parser_vote.h"
#include "playlistitem.h"
#include "sitecipher.h"
#include "siterequest.h"
#include "sitetestsupport.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace sitetest;

namespace
{

// A row served with ServeNeverAnswer makes its reader wait this long, so raising it slows the run;
// too small a value would make ordinary replies count as time-outs too.
constexpr int kTestReplyTimeoutMs = 300;
const QByteArray kPath = "/reply.asp";

// Empty fields keep their bar, so a field's position alone identifies it in an expected string.
// Adding or reordering fields in a summary() shifts the expected strings in the rows of that
// reader.
QString join(const QStringList& parts)
{
    return parts.join(QLatin1Char('|'));
}

QString summary(const Entity_User* u)
{
    // "null" keeps a missing record apart from a record whose fields are all empty, which gives
    // ten bars and nothing else.
    if (!u)
        return QStringLiteral("null");
    return join({u->HYname, u->HYpwd, u->HYVIP, u->VIPdate, u->DJbi, u->JinBi, u->homeImg, u->homeID,
                 u->HYzhuchedate, u->backValue, u->backInfo});
}

QString summary(const Entity_DingCai* d)
{
    // The joined form has ten fields, so "||||5|2||||" reads as renqi 5 and download 2 with the
    // rest empty.
    if (!d)
        return QStringLiteral("null");
    return join({d->musicid, d->tuiJian, d->ding, d->cai, d->renqi, d->download, d->n1, d->n2, d->n3,
                 d->update_date});
}

QString summary(const Entity_Result* r)
{
    if (!r)
        return QStringLiteral("null");
    return join({r->ZJID, r->ZJNAME, r->backValue, r->backInfo});
}

QString summary(const QList<Entity_DownloadInfo*>& list)
{
    // Records are separated by semicolons and fields by commas, so an empty list gives an empty
    // string. The quality is written as q0 or q1, which keeps it distinct from the counters before
    // it.
    QStringList parts;
    for (const Entity_DownloadInfo* i : list)
        parts << QStringLiteral("%1,%2,%3,%4,%5,q%6")
                     .arg(i->ID)
                     .arg(i->DJNAME, i->FILESIZE, i->tuiJian, i->downBi)
                     .arg(i->quality);
    return parts.join(QLatin1Char(';'));
}

// Unlike the user, vote and result overloads this one has no null branch: the reader has to hand
// back a record even when the request fails, and its failure shows as "|||||".
QString summary(const Entity_RealDownload* r)
{
    QStringList files;
    for (const Entity_DownloadUrl* u : r->downloadUrls)
        files << QStringLiteral("%1,%2,%3,%4").arg(u->ID).arg(u->DJNAME, u->FILESIZE, u->downloadURL);
    return join({r->backValue, r->backInfo, r->HYVIP, r->DJbi, r->JinBi, files.join(QLatin1Char(';'))});
}

QString summary(const QList<Entity_Folder*>& list)
{
    QStringList parts;
    for (const Entity_Folder* f : list)
        parts << QStringLiteral("%1:%2:%3").arg(f->id).arg(f->folder_name).arg(f->music_count);
    return parts.join(QLatin1Char(';'));
}

QString summary(const Entity_Music* m)
{
    // The text fields are joined first and inserted as the last argument, so a percent sign
    // followed by a digit in a song name is not taken for a placeholder. The result has thirteen
    // fields, the two numbers first.
    return QStringLiteral("%1,%2,%3")
        .arg(m->musicid)
        .arg(m->musictype)
        .arg(QStringList{m->musickey, m->name, m->Album, m->upload_url, m->playtime, m->filesize, m->uploadhy,
                         m->TuiJian, m->HYhomeID, m->ding, m->cai}
                 .join(QLatin1Char(',')));
}

QString summary(const QList<Entity_Music*>& list)
{
    QStringList parts;
    for (const Entity_Music* m : list)
        parts << summary(m);
    return parts.join(QLatin1Char(';'));
}

QString summary(const QList<Entity_Radio*>& list)
{
    QStringList parts;
    for (const Entity_Radio* r : list)
        parts << QStringLiteral("%1,%2,%3,%4").arg(r->RID).arg(r->ZZname, r->imgURL).arg(r->SCcount);
    return parts.join(QLatin1Char(';'));
}

// The songs of the default list "默认列表" as "musicid:name", in list order.
QString defaultListSongs()
{
    // Folder id 1 is the default list. The items returned belong to the caller, so each is deleted
    // once its two values have been copied into the string.
    QStringList parts;
    const QList<PlayListItem*> items = readFolderMusicItems(database, 1);
    for (PlayListItem* item : items) {
        parts << item->value(PlayListItem::MusicId) + QLatin1Char(':') + item->value(PlayListItem::Name);
        delete item;
    }
    return parts.join(QLatin1Char(';'));
}

QString storedStations()
{
    QStringList parts;
    // The list may be null, which counts as no stations. The unique_ptr frees only the list
    // itself; the stations in it are deleted one by one in the loop.
    std::unique_ptr<QList<Entity_Radio*>> list(readRadioList(database));
    if (list) {
        for (Entity_Radio* r : *list) {
            parts << QString::number(r->RID);
            delete r;
        }
    }
    // Sorting makes the result independent of the order in which the table is read. It compares
    // text, not numbers, so 10 would come before 7.
    std::sort(parts.begin(), parts.end());
    return parts.join(QLatin1Char(','));
}

// Run before a play list is read, because that reader's result is judged by what the list holds
// afterwards, and songs from an earlier row would show up in it.
void emptyDefaultList()
{
    clearFolder(database, 1);
}

void emptyRadioTable()
{
    // The stations are read into memory first, so deleting rows from the table does not disturb
    // the loop. Both the row and its object have to go, as the list does not own its elements.
    std::unique_ptr<QList<Entity_Radio*>> list(readRadioList(database));
    if (!list)
        return;
    for (Entity_Radio* r : *list) {
        deleteRadio(database, r->RID);
        delete r;
    }
}

// Runs one reader against `url` and describes its result.
QString runReader(const QString& reader, const QString& url)
{
    // Each branch builds a temporary reader that is gone by the end of the statement, so a result
    // must not depend on the reader that made it. Ownership of the result passes to the unique_ptr
    // here.
    if (reader == QLatin1String("login")) {
        std::unique_ptr<Entity_User> r(parser_login().get(url));
        return summary(r.get());
    }
    if (reader == QLatin1String("download")) {
        std::unique_ptr<QList<Entity_DownloadInfo*>> r(parser_download().get(url));
        // The text has to be built before qDeleteAll, which frees the records it is made from. The
        // list is dereferenced without a test, so this reader must return an empty list, not null,
        // when it fails.
        const QString s = summary(*r);
        qDeleteAll(*r);
        return s;
    }
    if (reader == QLatin1String("download_real")) {
        std::unique_ptr<Entity_RealDownload> r(parser_download_real().get(url));
        return summary(r.get());
    }
    if (reader == QLatin1String("vote")) {
        std::unique_ptr<Entity_DingCai> r(parser_vote().get(url));
        return summary(r.get());
    }
    if (reader == QLatin1String("music")) {
        // The return value of get() is not used here; the songs are read back from the database
        // instead, so the row checks parsing and storing together.
        emptyDefaultList();
        parser_music().get(url);
        return defaultListSongs();
    }
    if (reader == QLatin1String("collect_folder")) {
        std::unique_ptr<QList<Entity_Folder*>> r(parser_collect_folder().get(url));
        const QString s = summary(*r);
        qDeleteAll(*r);
        return s;
    }
    if (reader == QLatin1String("collect_action")) {
        std::unique_ptr<Entity_Result> r(parser_collect_action().get(url));
        return summary(r.get());
    }
    if (reader == QLatin1String("collect_music")) {
        parser_collect_music pager;
        // With -1 set beforehand, "pages -1/-1" means that the reader left both counts alone,
        // while a 0 means that it wrote one from text that is not a number.
        pager.pageCount = -1;
        pager.recordCount = -1;
        std::unique_ptr<QList<Entity_Music*>> r(pager.get(url));
        const QString s =
            summary(*r) + QStringLiteral(" pages %1/%2").arg(pager.pageCount).arg(pager.recordCount);
        qDeleteAll(*r);
        return s;
    }
    if (reader == QLatin1String("radio")) {
        // The table is emptied first, so the part after "stored" names only stations this call has
        // added, and the part before it shows what the call returned.
        emptyRadioTable();
        std::unique_ptr<QList<Entity_Radio*>> r(parser_radio().get(url));
        const QString s = summary(*r) + QStringLiteral(" stored ") + storedStations();
        qDeleteAll(*r);
        return s;
    }
    // A misspelt reader name in a row ends the whole program here instead of failing one row. The
    // return after it only gives the function a value on each path.
    qFatal("unknown reader");
    return QString();
}

} // namespace

// The data rows give a reader name, a reply body, a way of serving it and the expected text;
// reads() serves the body, lets runReader() call the reader and compares strings. The tests share
// one database and one reply time-out, both set up in initTestCase(), so a test that looks at
// stored songs or stations has to empty that table first.
class TestSiteReaders : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests and skips them if it fails. The time-out must
    // be in place before a reader runs, and the schema must exist before the helpers read or clear
    // folder 1 and the stations.
    void initTestCase()
    {
        SiteCipher::setSystemKey(0x0123456789ABCDEFULL);
        setSiteReplyTimeoutMs(kTestReplyTimeoutMs);
        database = new LocalDatabase;
        QVERIFY(openDatabase(database));
        createSchema(database);
    }

    void reads_data();
    void reads();

    void failedRequestAfterSuccessReturnsTheFailure_data();
    void failedRequestAfterSuccessReturnsTheFailure();

    void pageCountsSurviveAFailedPage();
    void knownStationIsReturnedButNotStoredTwice();
};

void TestSiteReaders::reads_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("body");
    // The serving mode is stored as a plain int, and the rows cast it, because QtTest checks the
    // type of a streamed value against that of its column.
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("expected");

    const QString okUser = QStringLiteral(
        "dj小明|pw123|1|2027-01-31|120|35|http://img.example/Pic48/777.jpg|777|2012-05-01|1|登录成功");
    const QByteArray html = fixture("html_page.html");

    // Member record.
    QTest::newRow("login: normal reply") << "login" << fixture("login_ok.xml") << int(ServeBody) << okUser;
    // The nine bars in front of the 0 are the nine empty fields before backValue. Callers
    // therefore have to look at backValue, since a non-null record does not mean that the login
    // worked.
    QTest::newRow("login: refusal is still a record")
        << "login" << fixture("login_refused.xml") << int(ServeBody) << "|||||||||0|密码错误";
    QTest::newRow("login: homeImg of an empty file name becomes empty")
        << "login"
        << QByteArray("<CATALOG><HYname>a</HYname><homeImg>http://img/Pic48/.jpg</homeImg></CATALOG>")
        << int(ServeBody) << "a||||||||||";
    // Only the lower-case ending "/.jpg" is blanked, as in the row above; the same address ending
    // in "/.JPG" comes through unchanged.
    QTest::newRow("login: homeImg test is case-sensitive")
        << "login" << QByteArray("<CATALOG><homeImg>http://img/Pic48/.JPG</homeImg></CATALOG>")
        << int(ServeBody) << "||||||http://img/Pic48/.JPG||||";
    QTest::newRow("login: hyname does not fill HYname")
        << "login" << QByteArray("<CATALOG><hyname>a</hyname><backValue>1</backValue></CATALOG>")
        << int(ServeBody) << "|||||||||1|";
    QTest::newRow("login: record found at any depth")
        << "login" << QByteArray("<a><b><CATALOG><HYname>deep</HYname></CATALOG></b></a>") << int(ServeBody)
        << "deep||||||||||";
    // The comment splits the text, so HYname is "ab" and "cd" is lost. HYpwd starts with a child
    // element and stays empty, and the blanks around the 7 in JinBi are kept.
    QTest::newRow("login: a field takes only the text right after its start tag")
        << "login"
        << QByteArray("<CATALOG><HYname>ab<!--x-->cd</HYname><HYpwd><i>x</i></HYpwd><HYVIP/><DJbi>5</DJbi>"
                      "<JinBi> 7 </JinBi></CATALOG>")
        << int(ServeBody) << "ab||||5| 7 |||||";
    QTest::newRow("login: of two records the last one wins")
        << "login"
        << QByteArray("<r><CATALOG><HYname>one</HYname></CATALOG><CATALOG><HYname>two</HYname></CATALOG></r>")
        << int(ServeBody) << "two||||||||||";
    // A record counts only once its end tag has been read. The second one never closes, so "two"
    // is discarded and the finished "one" is returned even though the document is broken.
    QTest::newRow("login: a record cut off inside is dropped, the one before stays")
        << "login" << QByteArray("<r><CATALOG><HYname>one</HYname></CATALOG><CATALOG><HYname>two</HYname>")
        << int(ServeBody) << "one||||||||||";
    QTest::newRow("login: document cut off inside its only record")
        << "login" << fixtureCutBefore("login_ok.xml", "<homeImg>") << int(ServeBody) << "null";
    QTest::newRow("login: connection dropped mid-body")
        << "login" << fixture("login_ok.xml") << int(ServeDropMidBody) << "null";
    QTest::newRow("login: time-out") << "login" << fixture("login_ok.xml") << int(ServeNeverAnswer) << "null";
    QTest::newRow("login: status 500 is not read")
        << "login" << fixture("login_ok.xml") << int(ServeStatus500) << "null";
    // The redirect reply carries the normal login body, so the full record is expected. That the
    // target is never asked for is checked by the request count in reads().
    QTest::newRow("login: a 302's body is read, not followed")
        << "login" << fixture("login_ok.xml") << int(ServeRedirect) << okUser;
    QTest::newRow("login: HTML page") << "login" << html << int(ServeBody) << "null";

    // Download information.
    const QString offers =
        QStringLiteral("1001,夜店舞曲,12.5,10,3,q0;1002,Club Mix,9.1,5,2,q0;1001,夜店舞曲,2.4,10,1,q1");
    // The id 1001 appears twice, at 12.5 as q0 and at 2.4 as q1, so an id alone does not identify
    // an offer; the quality, taken from the enclosing section, is needed as well.
    QTest::newRow("download: normal reply, qualities by section")
        << "download" << fixture("download_info.xml") << int(ServeBody) << offers;
    QTest::newRow("download: an offer before any section counts as 320k")
        << "download"
        << QByteArray("<x><PLANT><ID>5</ID></PLANT><down64><PLANT><ID>6</ID></PLANT></down64></x>")
        << int(ServeBody) << "5,,,,,q0;6,,,,,q1";
    // The whole text must be a number: "12a" gives 0, not 12. The offer is kept all the same, with
    // its name, so an id of 0 can reach the callers.
    QTest::newRow("download: digits followed by a letter give id 0")
        << "download" << QByteArray("<down64><PLANT><ID>12a</ID><DJNAME>n</DJNAME></PLANT></down64>")
        << int(ServeBody) << "0,n,,,,q1";
    QTest::newRow("download: cut off between records keeps those read")
        << "download" << fixtureCutBefore("download_info.xml", "<down64>") << int(ServeBody)
        << "1001,夜店舞曲,12.5,10,3,q0;1002,Club Mix,9.1,5,2,q0";
    QTest::newRow("download: time-out")
        << "download" << fixture("download_info.xml") << int(ServeNeverAnswer) << "";
    QTest::newRow("download: HTML page") << "download" << html << int(ServeBody) << "";

    // Download addresses.
    const QString granted =
        QStringLiteral("1|扣除3个DJ币|0|117|35|1001,夜店舞曲,12.5,http://dl.example/320/1001.mp3;"
                       "1002,Club Mix,9.1,http://dl.example/320/1002.mp3");
    // The first field is the backValue of the whole reply. If a value inside an item could
    // overwrite it, a granted download might be reported as refused, or the other way round.
    QTest::newRow("download_real: normal reply; an item's backValue stays in the item")
        << "download_real" << fixture("download_real.xml") << int(ServeBody) << granted;
    const QString noFile = QStringLiteral("0|下载地址获取失败，请稍后再试。|");
    // The site says 1 and "ok", but with no file the reader turns this into 0 with its own
    // message. The balance of 4 is still passed on, as that field is independent of the outcome.
    QTest::newRow("download_real: granted without files is not granted")
        << "download_real"
        << QByteArray("<CATALOG><backValue>1</backValue><backInfo>ok</backInfo><DJbi>4</DJbi></CATALOG>")
        << int(ServeBody) << noFile + "|4||";
    // Dropping the file without an address leaves the list empty, so the rule of the row above
    // applies and the grant becomes a 0.
    QTest::newRow("download_real: a granted file without an address is left out")
        << "download_real"
        << QByteArray("<CATALOG><backValue>1</backValue><PLANT><ID>3</ID><downloadURL></downloadURL></PLANT>"
                      "</CATALOG>")
        << int(ServeBody) << noFile + "|||";
    // When the site itself refuses, its text is kept; the reader's own message replaces only the
    // text of a grant that has no usable file.
    QTest::newRow("download_real: refused with its own text")
        << "download_real"
        << QByteArray("<CATALOG><backValue>0</backValue><backInfo>登录出错</backInfo><PLANT><ID>3</ID></"
                      "PLANT></CATALOG>")
        << int(ServeBody) << "0|登录出错||||";
    // One complete file with an address is enough for the grant to stand, so backValue stays 1 and
    // only the unfinished second file is missing.
    QTest::newRow("download_real: cut off inside the second file")
        << "download_real" << fixtureCutBefore("download_real.xml", "<FILESIZE>9.1") << int(ServeBody)
        << "1|扣除3个DJ币|0|117|35|1001,夜店舞曲,12.5,http://dl.example/320/1001.mp3";
    // After a time-out backValue is empty, neither 1 nor 0, so code that tests only for "0" would
    // miss this failure.
    QTest::newRow("download_real: time-out gives empty fields")
        << "download_real" << fixture("download_real.xml") << int(ServeNeverAnswer) << "|||||";
    QTest::newRow("download_real: HTML page") << "download_real" << html << int(ServeBody) << "|||||";

    // Vote counters.
    QTest::newRow("vote: normal reply")
        << "vote" << fixture("vote.xml") << int(ServeBody) << "|8|42|3|9001|77||||";
    // An absent counter leaves its own field empty and does not void the record: tingCount lands
    // in renqi and downCount in download.
    QTest::newRow("vote: without Ding")
        << "vote" << QByteArray("<PLANT><tingCount>5</tingCount><downCount>2</downCount></PLANT>")
        << int(ServeBody) << "||||5|2||||";
    QTest::newRow("vote: cut off") << "vote" << fixtureCutBefore("vote.xml", "<Cai>") << int(ServeBody)
                                   << "null";
    QTest::newRow("vote: time-out") << "vote" << fixture("vote.xml") << int(ServeNeverAnswer) << "null";
    QTest::newRow("vote: HTML page") << "vote" << html << int(ServeBody) << "null";

    // Default play list, stored into the default list.
    QTest::newRow("music: stops at zjs") << "music" << fixture("default_playlist.xml") << int(ServeBody)
                                         << "1234:开场曲;1235:第二首;1236:第三首";
    // Song 2 is well formed but stands after the ZZs element, so it is not stored. The element
    // ends reading wherever it occurs, even when it is empty.
    QTest::newRow("music: stops at ZZs")
        << "music"
        << QByteArray("<plants><PLANT><ID>1</ID><DJNAME>a</DJNAME><PLAYURL>/a.mp3</PLAYURL></PLANT><ZZs/>"
                      "<PLANT><ID>2</ID><DJNAME>b</DJNAME><PLAYURL>/b.mp3</PLAYURL></PLANT></plants>")
        << int(ServeBody) << "1:a";
    // The song before the cut is already complete and stays in the list; the one being read when
    // the data ends is not stored in part.
    QTest::newRow("music: cut off inside a song")
        << "music" << fixtureCutBefore("default_playlist.xml", "<TIME>04:00") << int(ServeBody)
        << "1234:开场曲";
    QTest::newRow("music: time-out stores nothing")
        << "music" << fixture("default_playlist.xml") << int(ServeNeverAnswer) << "";
    QTest::newRow("music: HTML page stores nothing") << "music" << html << int(ServeBody) << "";

    // Cloud folders.
    QTest::newRow("collect_folder: normal reply; letters in ZJID give 0")
        << "collect_folder" << fixture("cloud_folders.xml") << int(ServeBody)
        << "31:我的最爱:0;32:Party:0;0:坏编号:0";
    // Only the closed folder 31 is returned. The second one has been started, but its end tag
    // never arrives.
    QTest::newRow("collect_folder: cut off")
        << "collect_folder" << fixtureCutBefore("cloud_folders.xml", "<ZJNAME>Party") << int(ServeBody)
        << "31:我的最爱:0";
    QTest::newRow("collect_folder: time-out")
        << "collect_folder" << fixture("cloud_folders.xml") << int(ServeNeverAnswer) << "";
    QTest::newRow("collect_folder: HTML page") << "collect_folder" << html << int(ServeBody) << "";

    // Site operations.
    QTest::newRow("collect_action: normal reply")
        << "collect_action" << fixture("collect_action.xml") << int(ServeBody) << "45|新收藏夹|1|创建成功";
    // The answers are not merged. The second has no backValue, and the expected text shows that
    // field empty, not the 0 of the first answer.
    QTest::newRow("collect_action: of two answers the last one wins")
        << "collect_action"
        << QByteArray(
               "<r><CATALOG><backValue>0</backValue></CATALOG><CATALOG><backInfo>b</backInfo></CATALOG></r>")
        << int(ServeBody) << "|||b";
    QTest::newRow("collect_action: cut off")
        << "collect_action" << fixtureCutBefore("collect_action.xml", "<backInfo>") << int(ServeBody)
        << "null";
    QTest::newRow("collect_action: time-out")
        << "collect_action" << fixture("collect_action.xml") << int(ServeNeverAnswer) << "null";
    QTest::newRow("collect_action: status 500")
        << "collect_action" << fixture("collect_action.xml") << int(ServeStatus500) << "null";
    QTest::newRow("collect_action: HTML page") << "collect_action" << html << int(ServeBody) << "null";

    // One page of songs with its paging block.
    const QString song501 = QStringLiteral("501,0,501,第一页,第一页,/m/501.mp3,03:00,3.1,up,2,9,1,0");
    // The name also fills Album, and the id fills both musicid and musickey. Song 502 has nothing
    // after its address, which gives the seven empty fields before the counts.
    QTest::newRow("collect_music: normal reply with paging block")
        << "collect_music" << fixture("folder_music.xml") << int(ServeBody)
        << song501 + QStringLiteral(";502,0,502,Second,Second,/m/502.mp3,,,,,,, pages 5/98");
    // The songs are still read from the indented reply; just the two counts are missed and keep
    // their -1. A caller can thus get songs without valid page numbers.
    QTest::newRow("collect_music: an indented paging block is not read")
        << "collect_music" << fixture("folder_music_indented.xml") << int(ServeBody)
        << "501,0,501,第一页,第一页,,,,,,,,;503,0,503,,,,,,,,,, pages -1/-1";
    // The number falls back to 0, but the key stays empty and does not become "0", so the two can
    // differ for a song without an ID.
    QTest::newRow("collect_music: a song without ID keeps id 0 and an empty key")
        << "collect_music" << QByteArray("<plants><PLANT><DJNAME>x</DJNAME></PLANT></plants>")
        << int(ServeBody) << "0,0,,x,x,,,,,,,, pages -1/-1";
    QTest::newRow("collect_music: song records at any depth")
        << "collect_music" << QByteArray("<a><b><c><PLANT><ID>9</ID></PLANT></c></b></a>") << int(ServeBody)
        << "9,0,9,,,,,,,,,, pages -1/-1";
    QTest::newRow("collect_music: cut off inside the second song")
        << "collect_music" << fixtureCutBefore("folder_music.xml", "<DJNAME>Second") << int(ServeBody)
        << song501 + QStringLiteral(" pages -1/-1");
    QTest::newRow("collect_music: time-out")
        << "collect_music" << fixture("folder_music.xml") << int(ServeNeverAnswer) << " pages -1/-1";
    QTest::newRow("collect_music: HTML page") << "collect_music" << html << int(ServeBody) << " pages -1/-1";
    // Here recordcount stands before pagecount and neither is taken. In the next row pagecount
    // comes first, and both are written.
    QTest::newRow("collect_music: counts set only where they stand")
        << "collect_music"
        << QByteArray("<plants><pages><recordcount>7</recordcount><pagecount>3</pagecount></pages></plants>")
        << int(ServeBody) << " pages -1/-1";
    // The "x" turns into 0 and overwrites the -1, while the 12 after it is still read, so a page
    // count of 0 can mean unreadable text.
    QTest::newRow("collect_music: a count whose text is not a number")
        << "collect_music"
        << QByteArray("<plants><pages><pagecount>x</pagecount><recordcount>12</recordcount></pages></plants>")
        << int(ServeBody) << " pages 0/12";

    // Default radio stations.
    QTest::newRow("radio: normal reply, stored")
        << "radio" << fixture("radio_stations.xml") << int(ServeBody)
        << "7,慢摇电台,Pic120/7.jpg,120;8,House,Pic120/8.jpg,0 stored 7,8";
    // What is returned and what is stored agree: station 7 is complete and in both, while the
    // station cut off at its name is in neither.
    QTest::newRow("radio: cut off") << "radio" << fixtureCutBefore("radio_stations.xml", "<ZZname>House")
                                    << int(ServeBody) << "7,慢摇电台,Pic120/7.jpg,120 stored 7";
    QTest::newRow("radio: time-out stores nothing")
        << "radio" << fixture("radio_stations.xml") << int(ServeNeverAnswer) << " stored ";
    QTest::newRow("radio: HTML page") << "radio" << html << int(ServeBody) << " stored ";
}

void TestSiteReaders::reads()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, body);
    QFETCH(int, how);
    QFETCH(QString, expected);

    // A new site for each row starts its request counts at zero, which the exact comparisons below
    // rely on.
    StandInSite site;
    QVERIFY(site.isListening());
    serve(site, kPath, body, how);

    // The reader ends (within its reply time-out) with what it could read.
    QCOMPARE(runReader(reader, site.url(QString::fromLatin1(kPath)).toString()), expected);
    // This is checked for each row, but it matters for the redirect row, where a client that
    // followed the 302 would raise the count to 1.
    QCOMPARE(site.requestCount(kRedirectTarget), 0);
    // The reader asks once. A connection reset before the client read a byte
    // is retried once by Qt's own HTTP layer, which depends on timing.
    if (how == ServeDropMidBody)
        QVERIFY(site.requestCount(kPath) == 1 || site.requestCount(kPath) == 2);
    else
        QCOMPARE(site.requestCount(kPath), 1);
}

void TestSiteReaders::failedRequestAfterSuccessReturnsTheFailure_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");
    // The three readers listed here return null when nothing could be read, so an old record
    // returned in place of null would be noticed.
    QTest::newRow("login") << "login" << fixture("login_ok.xml") << "null";
    QTest::newRow("collect_action") << "collect_action" << fixture("collect_action.xml") << "null";
    QTest::newRow("vote") << "vote" << fixture("vote.xml") << "null";
}

void TestSiteReaders::failedRequestAfterSuccessReturnsTheFailure()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);

    StandInSite site;
    serve(site, kPath, body, ServeBody);
    const QString url = site.url(QString::fromLatin1(kPath)).toString();
    // The first call must give something other than the failure text, or the second comparison
    // would prove nothing. runReader() makes a new reader each time, so this would catch a result
    // kept outside the reader object.
    QVERIFY(runReader(reader, url) != failure);
    serve(site, kPath, body, ServeNeverAnswer);
    QCOMPARE(runReader(reader, url), failure);
}

void TestSiteReaders::pageCountsSurviveAFailedPage()
{
    StandInSite site;
    serve(site, kPath, fixture("folder_music.xml"), ServeBody);
    const QString url = site.url(QString::fromLatin1(kPath)).toString();

    // One pager serves both requests here, whereas runReader() makes a new one and resets its
    // counts. The counts belong to the object and outlive a single get().
    parser_collect_music pager;
    std::unique_ptr<QList<Entity_Music*>> first(pager.get(url));
    QCOMPARE(first->size(), 2);
    qDeleteAll(*first);
    QCOMPARE(pager.pageCount, 5);
    QCOMPARE(pager.recordCount, 98);

    serve(site, kPath, fixture("folder_music.xml"), ServeNeverAnswer);
    std::unique_ptr<QList<Entity_Music*>> second(pager.get(url));
    // The failed page gives an empty list, not null, and leaves 5 and 98 in place, so a caller can
    // go on paging after a time-out. With no songs in it, there is nothing to delete.
    QVERIFY(second->isEmpty());
    QCOMPARE(pager.pageCount, 5);
    QCOMPARE(pager.recordCount, 98);
}

void TestSiteReaders::knownStationIsReturnedButNotStoredTwice()
{
    StandInSite site;
    serve(site, kPath, fixture("radio_stations.xml"), ServeBody);
    const QString url = site.url(QString::fromLatin1(kPath)).toString();
    // Stations left by other tests would make the final count depend on the order in which the
    // tests run.
    emptyRadioTable();
    // The first round adds both stations and the second finds them already stored. Both rounds
    // must return two, so the stored state must not filter the returned list, while the table
    // still holds two, not four, at the end.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<QList<Entity_Radio*>> list(parser_radio().get(url));
        QCOMPARE(list->size(), 2);
        qDeleteAll(*list);
    }
    std::unique_ptr<QList<Entity_Radio*>> stored(readRadioList(database));
    QCOMPARE(stored->size(), 2);
    qDeleteAll(*stored);
}

// This main creates a QCoreApplication, which gives the network code an event loop without needing
// a display. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestSiteReaders)
#include "test_site_readers.moc"
