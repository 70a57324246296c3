// The download rules and the two download dialogs against the stand-in site:
// categories, quota, safe file names, the request address, the replies, and
// the dialogs' paths from the offer to the queued row.
#include "alert_dialog.h"
#include "download_dialog.h"
#include "downloadbatch_dialog.h"
#include "downloadmodel.h"
#include "downloadrules.h"
#include "downloadwindowsupport.h"
#include "entity_downloadurl.h"
#include "entity_folder.h"
#include "entity_realdownload.h"
#include "parser_download_real.h"
#include "playlistitem.h"
#include "pushbutton.h"
#include "qlightboxwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace dltest;

namespace
{
// Runs on the default database connection. A failed query and an empty result both give an invalid
// value, which toInt turns into 0, so a check for one row fails in either case.
QVariant scalar(const QString& sql)
{
    QSqlQuery q;
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// Builds the reply to an offer request. Both sections are written even when a list is empty, so
// "not offered in this quality" is an empty section, not an absent one.
QByteArray offer(const QList<QByteArray>& high, const QList<QByteArray>& low)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><plants><down320>";
    for (const QByteArray& p : high)
        xml += p;
    xml += "</down320><down64>";
    for (const QByteArray& p : low)
        xml += p;
    return xml + "</down64></plants>";
}

// One offered song. The category in tuiJian decides the currency of the price and whether the song
// is for VIP members. The name is put in as raw UTF-8 without escaping.
QByteArray plant(int id, const QByteArray& name, const QByteArray& size, const QByteArray& tuiJian,
                 const QByteArray& price)
{
    return "<PLANT><ID>" + QByteArray::number(id) + "</ID><DJNAME>" + name + "</DJNAME><FILESIZE>" + size +
           "</FILESIZE><tuiJian>" + tuiJian + "</tuiJian><downBi>" + price + "</downBi></PLANT>";
}

// Builds the site's answer to a paid request: one file address for each id, so an empty list is an
// answer without a file. The default balance of 90 differs from the 100 of signIn, which lets a
// test see that the member's balance was taken from the reply.
QByteArray grant(const QByteArray& value, const QByteArray& info, const QList<int>& ids,
                 const QByteArray& djbi = "90", const QByteArray& vip = "0")
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG><backValue>" + value +
                     "</backValue><backInfo>" + info + "</backInfo><HYVIP>" + vip + "</HYVIP><DJbi>" + djbi +
                     "</DJbi><JinBi>15</JinBi>";
    for (int id : ids)
        xml += "<PLANT><ID>" + QByteArray::number(id) + "</ID><DJNAME>granted " + QByteArray::number(id) +
               "</DJNAME><FILESIZE>9.5</FILESIZE><downloadURL>http://dl.invalid/320/" +
               QByteArray::number(id) + ".mp3</downloadURL></PLANT>";
    return xml + "</CATALOG>";
}

// A new record for the caller to own or hand to a dialog. The space in the path is deliberate
// input: the expected local file name for song 8 is "song 8.mp3".
Entity_Music* song(int id, const QString& tuiJian = QStringLiteral("1"))
{
    auto* m = new Entity_Music;
    m->musicid = id;
    m->name = QStringLiteral("song %1").arg(id);
    m->TuiJian = tuiJian;
    m->upload_url = QStringLiteral("music/2026/song %1.mp3").arg(id);
    return m;
}

// The local date in the form in which the free-download day is stored.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

class TestDownloadDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void categories_data();
    void categories();
    void safeFileNames_data();
    void safeFileNames();
    void requestAddress();
    void replies_data();
    void replies();
    void quotaAcrossDaysAndRuns();
    void folderText_data();
    void folderText();

    void siteSongsOnly_data();
    void siteSongsOnly();
    void offers_data();
    void offers();
    void lowQualityQueued();
    void lowQualityRefusals_data();
    void lowQualityRefusals();
    void highQualityVipRefused();
    void highQualityGranted();
    void highQualityReplies_data();
    void highQualityReplies();
    void grantAfterDialogGone_data();
    void grantAfterDialogGone();
    void folderBoxRows();

    void batchJson_data();
    void batchJson();
    void batchTotalsAndOrder();
    void batchOneRowPerSong();
    void batchNothingToAsk_data();
    void batchNothingToAsk();
    void batchSourceAll();

private:
    // Opens a dialog for the song and waits until its offer request has ended, with or without
    // success. Returns null when that takes more than 5 seconds, so callers check the result
    // first.
    DownloadDialog* openSingle(Entity_Music* music);
    WindowEnvironment m_env;
};

// A failure here makes Qt Test skip all the tests, which would otherwise run on globals that are
// not set.
void TestDownloadDialogs::initTestCase()
{
    QVERIFY(m_env.setUp());
}

// Puts back whatever a test may have changed: stored downloads, queue, recorded requests, member,
// free quota and folder.
void TestDownloadDialogs::init()
{
    deleteDownloadLog(&m_env.db, QStringLiteral("all"));
    QSqlQuery().exec(QStringLiteral("DELETE FROM musicdowned"));
    m_env.downloads->selectedPlayList()->clear();
    m_env.site.clearRequests();
    m_env.signIn();
    // With no stored day, the next free download counts as the first of a new day.
    m_env.setting.downloadeddate.clear();
    m_env.setting.downloaded64kcount = 0;
    m_env.setting.download_folder = QDir::currentPath() + QStringLiteral("/downloads");
    // Clears the last toast, so that a test comparing the text cannot pass on one left by an
    // earlier test.
    popupNotifier->showToast(QString());
}

// ---- rules -------------------------------------------------------------------

void TestDownloadDialogs::categories_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("vip");
    QTest::addColumn<bool>("gold");
    for (int i = 0; i <= 13; ++i) {
        // Categories 2 to 9, 12 and 13 are for VIP members and 10 is paid in gold; 0, 1 and 11 are
        // neither.
        const bool vip = (i >= 2 && i <= 9) || i == 12 || i == 13;
        QTest::addRow("category %d", i) << QString::number(i) << vip << (i == 10);
    }
    QTest::newRow("not a code") << "x" << false << false;
}

void TestDownloadDialogs::categories()
{
    QFETCH(QString, code);
    QFETCH(bool, vip);
    QFETCH(bool, gold);
    QCOMPARE(DownloadRules::isVipCategory(code), vip);
    QCOMPARE(DownloadRules::isGoldCategory(code), gold);
    // Refusal needs both a VIP category and a member flag of exactly "0". With "1" or an empty
    // flag no category is refused.
    QCOMPARE(DownloadRules::vipRefused(code, QStringLiteral("0")), vip);
    QVERIFY(!DownloadRules::vipRefused(code, QStringLiteral("1")));
    QVERIFY(!DownloadRules::vipRefused(code, QString()));
}

// Names come from addresses sent by a site, so these rows fix what may reach the disk. The
// fallback key "7_64k" is expected wherever no usable last part remains.
void TestDownloadDialogs::safeFileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("a path") << "music/2026/dj mix.mp3"
                            << "dj mix.mp3";
    QTest::newRow("an address with a query") << "http://dl.invalid/320/1001.mp3?k=1"
                                             << "1001.mp3";
    QTest::newRow("empty") << ""
                           << "7_64k";
    QTest::newRow("ends with a slash") << "music/"
                                       << "7_64k";
    QTest::newRow("dot") << "music/."
                         << "7_64k";
    QTest::newRow("dot dot") << "music/.."
                             << "7_64k";
    // The escapes have to be decoded before the last part is cut off. Done the other way round,
    // "..%2F..%2Fevil.mp3" would count as one part and turn into a path with separators
    // afterwards.
    QTest::newRow("escaped separators") << "music/..%2F..%2Fevil.mp3"
                                        << "evil.mp3";
    QTest::newRow("escaped dot dot alone") << "music/%2E%2E"
                                           << "7_64k";
    // A backslash is replaced rather than treated as a separator, so the whole part stays one
    // name: a\..\b.mp3 becomes a_.._b.mp3. The control character below is replaced the same way.
    QTest::newRow("a backslash") << "music/a\\..\\b.mp3"
                                 << "a_.._b.mp3";
    QTest::newRow("a control character") << "music/a%0Ab.mp3"
                                         << "a_b.mp3";
}

void TestDownloadDialogs::safeFileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    const QString safe = DownloadRules::safeFileName(url, QStringLiteral("7_64k"));
    QCOMPARE(safe, name);
    // Holds for each row, whatever name it expects: a slash would make the result a path instead
    // of a file name.
    QVERIFY(!safe.contains(QLatin1Char('/')));
}

void TestDownloadDialogs::requestAddress()
{
    const QString url = DownloadRules::realDownloadUrl(QStringLiteral("3,2,1"), QStringLiteral("dj+a@b"),
                                                       QStringLiteral("p&w=d#?/"), QStringLiteral("PC-1"));
    // The commas between the ids stay as they are, while the name and password are encoded in
    // full. A bare "&" or "#" in the password would end the value early, and a bare "+" is
    // commonly read as a space.
    QCOMPARE(url, urlRealDownload +
                      QStringLiteral("?id=3,2,1&HYname=dj%2Ba%40b&HYpwd=p%26w%3Dd%23%3F%2F&PCid=PC-1"));
}

// Judging a reply and taking its balances are separate matters: a grant without a file counts as
// failed, yet its balances are taken.
void TestDownloadDialogs::replies_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("grant");
    QTest::addColumn<bool>("balancesTaken");
    QTest::newRow("granted") << "1"
                             << "ok" << 1 << int(DownloadRules::Grant::Granted) << true;
    QTest::newRow("granted without a file") << "1"
                                            << "ok" << 0 << int(DownloadRules::Grant::Failed) << true;
    QTest::newRow("the reader's no-file answer")
        << "0" << QString::fromUtf8(parser_download_real::kNoFileGranted) << 0
        << int(DownloadRules::Grant::Failed) << true;
    QTest::newRow("refused") << "0"
                             << "余额不足" << 0 << int(DownloadRules::Grant::Refused) << true;
    // This answer counts as refused like the one above, but the balances in it must not replace
    // the member's.
    QTest::newRow("sign-in error keeps balances")
        << "0"
        << "登录出错了" << 0 << int(DownloadRules::Grant::Refused) << false;
    QTest::newRow("no reply") << ""
                              << "" << 0 << int(DownloadRules::Grant::Failed) << false;
}

void TestDownloadDialogs::replies()
{
    QFETCH(QString, value);
    QFETCH(QString, info);
    QFETCH(int, files);
    QFETCH(int, grant);
    QFETCH(bool, balancesTaken);
    Entity_RealDownload reply;
    reply.backValue = value;
    reply.backInfo = info;
    reply.DJbi = QStringLiteral("5");
    reply.JinBi = QStringLiteral("6");
    reply.HYVIP = QStringLiteral("1");
    // Empty entries are enough here, as the expected grant depends on whether there is a file, not
    // on its address.
    for (int i = 0; i < files; ++i)
        reply.downloadUrls << new Entity_DownloadUrl;
    QCOMPARE(int(DownloadRules::judgeReply(&reply)), grant);
    DownloadRules::applyReplyToMember(&reply);
    // init signed the member in with 100, so 5 can only have come from the reply.
    QCOMPARE(m_env.user.DJbi, balancesTaken ? QStringLiteral("5") : QStringLiteral("100"));
    // A missing reply object is judged as failed, too, and must not be dereferenced.
    QCOMPARE(int(DownloadRules::judgeReply(nullptr)), int(DownloadRules::Grant::Failed));
}

// Walks the limit of ten free songs a day over a change of day, a full day and a restart. The day
// is passed in, so the result does not depend on the clock.
void TestDownloadDialogs::quotaAcrossDaysAndRuns()
{
    const QDate day(2026, 3, 15);
    // Yesterday's quota is used up: ten songs on the 14th must not count on the 15th.
    m_env.setting.downloadeddate = QStringLiteral("2026-03-14");
    m_env.setting.downloaded64kcount = 10;
    // A new day resets the count and stores the day with it.
    QVERIFY(DownloadRules::allowFreeDownload(day));
    QCOMPARE(readSettingValue(&m_env.db, QStringLiteral("downloadeddate")), QStringLiteral("2026-03-15"));
    QCOMPARE(readSettingValue(&m_env.db, QStringLiteral("downloaded64kcount")), QStringLiteral("0"));
    for (int i = 0; i < 10; ++i) {
        QVERIFY(DownloadRules::allowFreeDownload(day));
        DownloadRules::countFreeDownload(day);
    }
    // Ten songs have been counted since the reset, so the eleventh is refused.
    QVERIFY(!DownloadRules::allowFreeDownload(day));
    // The limit holds across a restart: the row has both values.
    Entity_Setting stored;
    // readSettings fills the object behind currentSetting, so the pointer is turned to a fresh one
    // to see just what the database holds. It is turned back before the comparisons, because a
    // failing one leaves the function at once and later tests would be left with a dangling
    // pointer.
    Entity_Setting* live = currentSetting;
    currentSetting = &stored;
    readSettings(&m_env.db);
    currentSetting = live;
    QCOMPARE(stored.downloaded64kcount, 10);
    QCOMPARE(stored.downloadeddate, QStringLiteral("2026-03-15"));
    QVERIFY(DownloadRules::allowFreeDownload(day.addDays(1)));
}

// Rows marked false must leave the current folder untouched; their stored value is not compared.
void TestDownloadDialogs::folderText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    const QString base = QDir::currentPath() + QStringLiteral("/chosen");
    QTest::newRow("a last slash is dropped") << base + "/" << true << base;
    QTest::newRow("as given") << base << true << base;
    QTest::newRow("empty") << "" << false << QString();
    // 270 characters are more than the 255 that common file systems allow for one name, so the
    // folder cannot be created.
    QTest::newRow("a name the disk does not take")
        << base + "/" + QString(270, QLatin1Char('x')) << false << QString();
    // A regular file stands where a parent folder would be needed. folderText creates that file
    // before it applies the text.
    QTest::newRow("a file in the way")
        << QDir::currentPath() + QStringLiteral("/a-file/songs") << false << QString();
}

void TestDownloadDialogs::folderText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    const QString before = m_env.setting.download_folder;
    QFile file(QDir::currentPath() + QStringLiteral("/a-file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(DownloadRules::applyDownloadFolder(text), ok);
    // A refused text keeps the old setting, so a mistyped folder does not lose the one in use.
    QCOMPARE(m_env.setting.download_folder, ok ? stored : before);
    if (ok)
        QCOMPARE(music64kDir, stored + QStringLiteral("/music/64k"));
    // init puts back just the setting. This call also resets the folders derived from it, such as
    // music64kDir, which later tests read.
    DownloadRules::applyDownloadFolder(before);
}

// ---- the single-song dialog ------------------------------------------------------

DownloadDialog* TestDownloadDialogs::openSingle(Entity_Music* music)
{
    auto* dialog = new DownloadDialog;
    // Tests go on reading the dialog after a click and delete it themselves, so closing must not
    // delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setMusic(music);
    if (!QTest::qWaitFor([dialog] { return !dialog->isInfoRunning(); }, 5000))
        return nullptr;
    return dialog;
}

// The number alone does not decide. A row of type 1 is offered if it has a format, which marks a
// finished download; without one it is a local file, even when its number looks like a site
// song's. A site row needs a number other than 0.
void TestDownloadDialogs::siteSongsOnly_data()
{
    QTest::addColumn<QString>("musicId");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("offered");
    QTest::newRow("a site song") << "7" << 0 << "" << true;
    QTest::newRow("a finished 64k download") << "7" << 1 << "64k" << true;
    QTest::newRow("a finished 320k download") << "7" << 1 << "320k" << true;
    QTest::newRow("a local file") << "20261218015500000" << 1 << "" << false;
    QTest::newRow("a local file with a short key") << "7" << 1 << "" << false;
    QTest::newRow("a site row without a song number") << "0" << 0 << "" << false;
}

// Checks the rule twice, directly and through the dialog, and then that both ways give the same
// record.
void TestDownloadDialogs::siteSongsOnly()
{
    QFETCH(QString, musicId);
    QFETCH(int, type);
    QFETCH(QString, format);
    QFETCH(bool, offered);
    PlayListItem item;
    item.insert(PlayListItem::RowNumber, QStringLiteral("3"));
    item.insert(PlayListItem::Name, QStringLiteral("song"));
    item.insert(PlayListItem::MusicId, musicId);
    item.insert(PlayListItem::MusicType, QString::number(type));
    item.insert(PlayListItem::Format, format);
    item.insert(PlayListItem::UploadUrl, QStringLiteral("music/song.mp3"));
    item.insert(PlayListItem::DownDjbi, QStringLiteral("10"));
    item.insert(PlayListItem::MusicKey, QStringLiteral("7_64k"));
    item.insert(PlayListItem::FileLength, QStringLiteral("2048"));
    // The record is the caller's to delete, and null when the song is not offered.
    const std::unique_ptr<Entity_Music> record(DownloadRules::offeredSong(&item));
    QCOMPARE(bool(record), offered);

    m_env.site.setReply("/download_loadSingle.asp", offer({}, {plant(7, "x", "2.4", "0", "0")}));
    m_env.site.clearRequests();
    DownloadDialog dialog;
    dialog.setMusicItem(&item);
    QCOMPARE(dialog.music() != nullptr, offered);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isInfoRunning(), 5000);
    // A song that is not offered must not even be asked about.
    QCOMPARE(m_env.site.requestCount("/download_loadSingle.asp"), offered ? 1 : 0);
    // Both records are null in this case, so there is nothing to compare below.
    if (!offered)
        return;
    // The row's record, as the one conversion makes it.
    const Entity_Music expected = item.toMusic();
    // Any field lost on one of the two ways would differ from the row's own conversion.
    for (const Entity_Music* got : {record.get(), dialog.music()}) {
        QCOMPARE(got->id, expected.id);
        QCOMPARE(got->musicid, expected.musicid);
        QCOMPARE(got->name, expected.name);
        QCOMPARE(got->upload_url, expected.upload_url);
        QCOMPARE(got->downdjbi, expected.downdjbi);
        QCOMPARE(got->format, expected.format);
        QCOMPARE(got->musickey, expected.musickey);
        QCOMPARE(got->musictype, expected.musictype);
        QCOMPARE(got->filelength, expected.filelength);
    }
}

// With both qualities on offer 320k is preselected. Price and badge follow the category: 10 gives
// a price in gold coins, 3 a price in DJ coins with the VIP badge. An empty reply stands for a
// failed request.
void TestDownloadDialogs::offers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("low");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("highPrice");
    QTest::addColumn<bool>("vipBadge");
    QTest::newRow("both, gold category: 320k chosen")
        << offer({plant(7, "夜曲", "12.5", "10", "3")}, {plant(7, "夜曲", "2.4", "10", "1")}) << true << true
        << "320k"
        << "扣除 3 金币" << false;
    QTest::newRow("64k only") << offer({}, {plant(7, "夜曲", "2.4", "0", "0")}) << false << true << "64k"
                              << "" << false;
    QTest::newRow("VIP category") << offer({plant(7, "夜曲", "9.1", "3", "2")}, {}) << true << false << "320k"
                                  << "扣除 2 DJ 币" << true;
    QTest::newRow("the request fails") << QByteArray() << false << false << ""
                                       << "" << false;
    // The reply is well formed but about song 99 while 7 was asked for, so neither button may
    // appear.
    QTest::newRow("an offer of another song is not taken")
        << offer({plant(99, "Club Tonight", "12.5", "1", "3")}, {plant(99, "Club Tonight", "2.4", "1", "1")})
        << false << false << ""
        << "" << false;
}

void TestDownloadDialogs::offers()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, high);
    QFETCH(bool, low);
    QFETCH(QString, checked);
    QFETCH(QString, highPrice);
    QFETCH(bool, vipBadge);
    if (reply.isEmpty())
        m_env.site.setReply("/download_loadSingle.asp", "gone", 500);
    else
        m_env.site.setReply("/download_loadSingle.asp", reply);
    DownloadDialog* dialog = openSingle(song(7));
    QVERIFY(dialog);
    QCOMPARE(m_env.site.requests("/download_loadSingle.asp").first().rawQuery, QByteArray("id=7"));
    // The dialog is never shown here, so isVisible would be false for each child. isHidden tells
    // whether the widget itself was hidden.
    QVERIFY(dialog->overlay()->isHidden());
    QCOMPARE(!dialog->highButton()->isHidden(), high);
    QCOMPARE(!dialog->lowButton()->isHidden(), low);
    QCOMPARE(dialog->highButton()->isChecked()
                 ? QStringLiteral("320k")
                 : (dialog->lowButton()->isChecked() ? QStringLiteral("64k") : ""),
             checked);
    if (high)
        QCOMPARE(dialog->highPriceLabel()->text(), highPrice);
    QCOMPARE(!dialog->highVipLabel()->isHidden(), vipBadge);
    QCOMPARE(dialog->memberPanel().djbi->text(), QStringLiteral("DJ币：100"));
    QCOMPARE(dialog->memberPanel().name->text(), m_env.user.HYname);
    // With nothing to choose from, the click must end in a request to choose a quality.
    if (!high && !low) {
        dialog->bntDownload_Click();
        QCOMPARE(popupNotifier->text(), QStringLiteral("请选择下载的音乐类型."));
    }
    delete dialog;
}

// Follows a free song from the click to everything it leaves behind: toast, signal, queue row, log
// row and the day's count, both in memory and in the database.
void TestDownloadDialogs::lowQualityQueued()
{
    m_env.site.setReply("/download_loadSingle.asp", offer({}, {plant(8, "x", "2.4", "0", "0")}));
    DownloadDialog* dialog = openSingle(song(8));
    QVERIFY(dialog);
    // Created before the click, as a spy sees only what is emitted after it.
    QSignalSpy toTab(dialog, &DownloadDialog::signal_ChangeToDownloadTab);
    dialog->bntDownload_Click();
    QCOMPARE(popupNotifier->text(), QStringLiteral("成功添加音乐下载."));
    QCOMPARE(toTab.count(), 1);
    DownloadModel* queue = m_env.downloads->selectedPlayList();
    QCOMPARE(queue->count(), 1);
    QCOMPARE(queue->item(0)->value(PlayListItem::MusicKey), QStringLiteral("8_64k"));
    // The file name is the last part of the record's upload path, placed in the 64k folder; the
    // working file is named after the key instead.
    QCOMPARE(queue->item(0)->value(PlayListItem::LocalUrl), music64kDir + QStringLiteral("/song 8.mp3"));
    QCOMPARE(queue->item(0)->value(PlayListItem::LocalFolder), downloadCacheDir + QStringLiteral("/8_64k"));
    QCOMPARE(queue->item(0)->value(PlayListItem::Status), QStringLiteral("waiting"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog WHERE musickey = '8_64k'")).toInt(), 1);
    // init set the count to 0 and cleared the day, so this one song makes it 1 and stores today
    // with it.
    QCOMPARE(m_env.setting.downloaded64kcount, 1);
    QCOMPARE(readSettingValue(&m_env.db, QStringLiteral("downloadeddate")), today());
    QCOMPARE(readSettingValue(&m_env.db, QStringLiteral("downloaded64kcount")), QStringLiteral("1"));
    delete dialog;
}

// The kind selects which obstacle lowQualityRefusals sets up before the click.
void TestDownloadDialogs::lowQualityRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("toast");
    QTest::newRow("already queued") << 0 << "要下载的音乐已经存在.";
    QTest::newRow("free quota used up") << 1 << "每天只可以下载10首免费低音质歌曲.";
    QTest::newRow("no folder") << 2 << "请选择下载目录.";
}

void TestDownloadDialogs::lowQualityRefusals()
{
    QFETCH(int, kind);
    QFETCH(QString, toast);
    m_env.site.setReply("/download_loadSingle.asp", offer({}, {plant(9, "x", "2.4", "0", "0")}));
    if (kind == 0) {
        // Queues the song under the key the dialog will use, "9_64k". The copy on the stack is the
        // one prepared and queued; the original is freed by its pointer.
        const std::unique_ptr<Entity_Music> owned(song(9));
        Entity_Music queued = *owned;
        DownloadRules::prepareRecord(&queued, QStringLiteral("64k"));
        QVERIFY(DownloadRules::queueRecord(&queued));
    } else if (kind == 1) {
        // The day must be today's, or the count of ten would be reset as belonging to an earlier
        // day.
        m_env.setting.downloadeddate = today();
        m_env.setting.downloaded64kcount = 10;
    }
    DownloadDialog* dialog = openSingle(song(9));
    QVERIFY(dialog);
    if (kind == 2)
        dialog->folderBox().box->setEditText(QString());
    // Already 1 in the first case and 0 in the others, so the check is for no change rather than
    // for an empty queue.
    const int before = m_env.downloads->selectedPlayList()->count();
    dialog->bntDownload_Click();
    QCOMPARE(popupNotifier->text(), toast);
    QCOMPARE(m_env.downloads->selectedPlayList()->count(), before);
    delete dialog;
}

// The member is signed in with VIP flag "0" and the song is in category 3, so the dialog has to
// refuse by itself, before the site is asked to charge anything.
void TestDownloadDialogs::highQualityVipRefused()
{
    m_env.site.setReply("/download_loadSingle.asp", offer({plant(10, "x", "9.1", "3", "2")}, {}));
    DownloadDialog* dialog = openSingle(song(10, QStringLiteral("3")));
    QVERIFY(dialog);
    QString alertText;
    // Armed before the click, since the alert opens as a result of it. The captured text must
    // outlive the poll, which gives up after 5 seconds.
    answerNextDialog<Alert_Dialog>([&alertText](Alert_Dialog* alert) {
        alertText = alert->textLabel->text();
        alert->cancelOperate();
    });
    dialog->bntDownload_Click();
    QTRY_COMPARE(alertText, QString::fromUtf8(DownloadRules::kVipText));
    QCOMPARE(m_env.site.requestCount("/download.asp"), 0);
    delete dialog;
}

// Follows a paid song: one request with the member's data, then a row built from the granted
// address rather than from the song's own path.
void TestDownloadDialogs::highQualityGranted()
{
    m_env.site.setReply("/download_loadSingle.asp", offer({plant(11, "x", "9.1", "1", "2")}, {}));
    StandInSite::Route slow;
    slow.body = grant("1", "扣除2个DJ币", {11});
    // The delay keeps the request out long enough to check the disabled button and to click a
    // second time.
    slow.delayMs = 400;
    m_env.site.setRoute("*", "/download.asp", slow);
    m_env.setting.pid = QStringLiteral("PC7");
    DownloadDialog* dialog = openSingle(song(11));
    QVERIFY(dialog);
    QSignalSpy toTab(dialog, &DownloadDialog::signal_ChangeToDownloadTab);
    dialog->bntDownload_Click();
    // The button waits for the answer; a second click asks nothing more.
    QVERIFY(!dialog->downloadButton()->isEnabled());
    dialog->bntDownload_Click();
    QTRY_COMPARE_WITH_TIMEOUT(toTab.count(), 1, 5000);
    QCOMPARE(m_env.site.requestCount("/download.asp"), 1);
    // Name and password hold characters that need encoding, so this also shows that the dialog
    // sends them encoded.
    QCOMPARE(m_env.site.requests("/download.asp").first().rawQuery,
             QByteArray("id=11&HYname=dj%2Bmember%40x&HYpwd=p%26w%3Dd%231&PCid=PC7"));
    QCOMPARE(popupNotifier->text(), QStringLiteral("扣除2个DJ币"));
    DownloadModel* queue = m_env.downloads->selectedPlayList();
    QCOMPARE(queue->count(), 1);
    QCOMPARE(queue->item(0)->value(PlayListItem::UploadUrl), QStringLiteral("http://dl.invalid/320/11.mp3"));
    QCOMPARE(queue->item(0)->value(PlayListItem::MusicKey), QStringLiteral("11_320k"));
    // The name now comes from the granted address, so it is "11.mp3" and not the "song 11.mp3" of
    // the upload path.
    QCOMPARE(queue->item(0)->value(PlayListItem::LocalUrl), music320kDir + QStringLiteral("/11.mp3"));
    QCOMPARE(m_env.user.DJbi, QStringLiteral("90"));
    delete dialog;
}

void TestDownloadDialogs::grantAfterDialogGone_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("the single-song dialog") << false;
    QTest::newRow("the batch dialog") << true;
}

// A page that opens a new download dialog deletes the previous one; a grant it
// was waiting for has been charged by the site and is queued all the same.
void TestDownloadDialogs::grantAfterDialogGone()
{
    QFETCH(bool, batch);
    m_env.site.setReply("/download_loadSingle.asp", offer({plant(31, "x", "9.1", "1", "2")}, {}));
    m_env.site.setReply("/download_loadMore.asp", offer({plant(31, "x", "9.1", "1", "2")}, {}));
    StandInSite::Route slow;
    // A balance of 77 is neither the 100 from signIn nor the usual 90 of grant, so finding it
    // later proves that this very answer was applied.
    slow.body = grant("1", "扣除2个DJ币", {31}, "77");
    // Long enough for the dialog to be deleted before the answer arrives.
    slow.delayMs = 300;
    m_env.site.setRoute("*", "/download.asp", slow);
    m_env.signIn();
    popupNotifier->showToast(QString());
    DownloadDialogBase* dialog = nullptr;
    if (batch) {
        auto* many = new DownloadBatchDialog;
        many->setMusicList(QStringLiteral(R"({"a":"31","b":"x","c":"m/x.mp3"})"));
        dialog = many;
    } else {
        dialog = openSingle(song(31));
    }
    QVERIFY(dialog);
    // The click needs an offer to act on. openSingle has waited already; the batch dialog has not.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isInfoRunning(), 5000);
    dialog->bntDownload_Click();
    // Confirms that the answer is still to come; otherwise the deletion below would test nothing.
    QVERIFY(dialog->isRequestRunning());
    delete dialog;

    DownloadModel* queue = m_env.downloads->selectedPlayList();
    // From here on only the shared state is checked, as the dialog no longer exists.
    QTRY_COMPARE_WITH_TIMEOUT(queue->count(), 1, 5000);
    QCOMPARE(queue->item(0)->value(PlayListItem::MusicKey), QStringLiteral("31_320k"));
    QCOMPARE(queue->item(0)->value(PlayListItem::UploadUrl), QStringLiteral("http://dl.invalid/320/31.mp3"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM musicdownlog WHERE musickey = '31_320k'")).toInt(),
             1);
    QCOMPARE(popupNotifier->text(), QStringLiteral("扣除2个DJ币"));
    QCOMPARE(m_env.user.DJbi, QStringLiteral("77"));
}

// A failure shows as a toast and a refusal as an alert with the site's own text. An empty alert
// column means that no alert is expected.
void TestDownloadDialogs::highQualityReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("alert");
    QTest::newRow("granted without a file") << grant("1", "ok", {}) << 200 << "添加下载失败，请稍后再试."
                                            << "";
    QTest::newRow("network error") << QByteArray("down") << 500 << "添加下载失败，请稍后再试."
                                   << "";
    QTest::newRow("refused") << grant("0", "DJ币余额不足", {}) << 200 << ""
                             << "DJ币余额不足";
    // The answer is a grant, but its file is for song 99 while 12 was asked for.
    QTest::newRow("a file granted for another song is not queued")
        << grant("1", "ok", {99}) << 200 << "添加音乐下载失败."
        << "";
}

void TestDownloadDialogs::highQualityReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, toast);
    QFETCH(QString, alert);
    m_env.site.setReply("/download_loadSingle.asp", offer({plant(12, "x", "9.1", "1", "2")}, {}));
    m_env.site.setReply("/download.asp", reply, status);
    DownloadDialog* dialog = openSingle(song(12));
    QVERIFY(dialog);
    QString alertText;
    // Starts at a value no loop level can have, so an alert that never opened fails the check for
    // 0.
    int loopsWhileOpen = -1;
    if (!alert.isEmpty()) {
        answerNextDialog<Alert_Dialog>([&alertText, &loopsWhileOpen](Alert_Dialog* a) {
            alertText = a->textLabel->text();
            // The alert comes from the grant's answer: it is open while no
            // loop of its own holds that handler.
            loopsWhileOpen = QThread::currentThread()->loopLevel();
            a->cancelOperate();
        });
    }
    dialog->bntDownload_Click();
    // The request must have ended before the toast is read, or the text would still be the empty
    // one from init.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRequestRunning(), 5000);
    if (!toast.isEmpty())
        QCOMPARE(popupNotifier->text(), toast);
    QTRY_COMPARE_WITH_TIMEOUT(alertText, alert, 3000);
    // The waiting macros process events without a loop of their own, so the level is 0 unless the
    // alert was opened with a nested loop.
    if (!alert.isEmpty())
        QCOMPARE(loopsWhileOpen, 0);
    QCOMPARE(m_env.downloads->selectedPlayList()->count(), 0);
    // However the request ends, the member must be able to try again.
    QVERIFY(dialog->downloadButton()->isEnabled());
    delete dialog;
}

// The folder is stored before the dialog is made, so that it is among the rows the dialog starts
// with.
void TestDownloadDialogs::folderBoxRows()
{
    Entity_Folder other;
    other.folder_name = QStringLiteral("/music/elsewhere");
    insertZuvFolder(&m_env.db, &other);
    DownloadDialog dialog;
    const int rows = dialog.folderBox().list->count();
    QVERIFY(rows >= 1);
    // The current folder cannot be forgotten; another one can.
    m_env.setting.download_folder = QStringLiteral("/music/current");
    dialog.removeAccount(QStringLiteral("/music/current"));
    QCOMPARE(popupNotifier->text(), QStringLiteral("不能刪除当前目录."));
    dialog.removeAccount(QStringLiteral("/music/elsewhere"));
    // One row fewer in all: the refused removal of the current folder took none away.
    QCOMPARE(dialog.folderBox().list->count(), rows - 1);
    dialog.showAccount(QStringLiteral("/music/chosen"), QStringLiteral("3"));
    // Choosing a row takes effect at once, in memory and in the database, without a download being
    // started.
    QCOMPARE(m_env.setting.download_folder, QStringLiteral("/music/chosen"));
    QCOMPARE(readSettingValue(&m_env.db, QStringLiteral("download_folder")), QStringLiteral("/music/chosen"));
}

// ---- the batch dialog ----------------------------------------------------------------

void TestDownloadDialogs::batchJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QString>("firstName");
    // Song numbers may come as text or as a number, and the texts are percent-encoded:
    // %E5%A4%9C%E6%9B%B2 is the UTF-8 form of the expected name.
    QTest::newRow("two songs, percent-encoded name")
        << R"({"a":"101","b":"%E5%A4%9C%E6%9B%B2","c":"music%2Fa.mp3","g":"3"},{"a":102,"b":"B"})" << true
        << QList<int>{101, 102} << QString::fromUtf8("夜曲");
    // The numbers are later joined with commas into one request, where "1,2" would pass for two
    // songs. Bad entries are dropped one by one; the rest of the list stays valid.
    QTest::newRow("ids that are not positive numbers are left out")
        << R"({"a":"-1","b":"x"},{"a":"1,2","b":"y"},{"a":"7","b":"z"})" << true << QList<int>{7} << "z";
    QTest::newRow("not JSON") << "{a:1" << false << QList<int>{} << "";
}

void TestDownloadDialogs::batchJson()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(QList<int>, ids);
    QFETCH(QString, firstName);
    QList<Entity_Music*> songs;
    QCOMPARE(DownloadBatchDialog::parseSongJson(json, &songs), ok);
    QList<int> got;
    for (Entity_Music* m : songs)
        got << m->musicid;
    QCOMPARE(got, ids);
    if (!songs.isEmpty()) {
        QCOMPARE(songs.first()->name, firstName);
        // None of the rows supplies this value, so it is the parser's default.
        QCOMPARE(songs.first()->downdjbi, QStringLiteral("10"));
    }
    // The parser leaves the records to the caller.
    qDeleteAll(songs);
}

// The member is a VIP here because song 103 is in category 3, which would be refused otherwise.
void TestDownloadDialogs::batchTotalsAndOrder()
{
    m_env.site.setReply("/download_loadMore.asp",
                        offer({plant(101, "A", "9", "1", "2"), plant(102, "B", "8", "10", "3"),
                               plant(103, "C", "7", "3", "4")},
                              {}));
    // The grant also names song 999, which was not asked for. The queue must still end up with
    // three rows.
    m_env.site.setReply("/download.asp", grant("1", "扣除了", {101, 102, 103, 999}));
    m_env.signIn(QStringLiteral("1"));
    DownloadBatchDialog dialog;
    dialog.setMusicList(
        QStringLiteral(R"({"a":"101","b":"A","c":"m/a.mp3"},{"a":"102","b":"B"},{"a":"103","b":"C"})"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isInfoRunning(), 5000);
    QCOMPARE(m_env.site.requests("/download_loadMore.asp").first().rawQuery, QByteArray("id=101,102,103"));
    QCOMPARE(dialog.rowBoxes().count(), 3);
    QVERIFY(dialog.selectAllBox()->isChecked());
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("共选择 3 首"));
    // Songs 101 and 103 cost 2 + 4 = 6 DJ coins and 102, in category 10, costs 3 gold coins. From
    // balances of 100 and 20 that leaves 94 and 17.
    QCOMPARE(dialog.costLabel()->text(), QStringLiteral("共需: 6 DJ币 和 3 金币"));
    QCOMPARE(dialog.balanceLabel()->text(), QStringLiteral("还剩下: 94 DJ币 和 17 金币"));
    dialog.rowBoxes().at(0)->setChecked(false);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("共选择 2 首"));
    // The box stays ticked when a single row is cleared. Clearing it next is therefore a real
    // change, which reaches the other rows.
    QVERIFY(dialog.selectAllBox()->isChecked());
    dialog.selectAllBox()->setChecked(false);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("共选择 0 首"));
    dialog.selectAllBox()->setChecked(true);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("共选择 3 首"));

    QSignalSpy toTab(&dialog, &DownloadBatchDialog::signal_ChangeToDownloadTab);
    dialog.bntDownload_Click();
    QTRY_COMPARE_WITH_TIMEOUT(toTab.count(), 1, 5000);
    // The request lists the songs last to first, while the queue below keeps the order of the
    // list, with 101 on top.
    QVERIFY(m_env.site.requests("/download.asp").first().rawQuery.startsWith("id=103,102,101&"));
    DownloadModel* queue = m_env.downloads->selectedPlayList();
    QCOMPARE(queue->count(), 3);
    QCOMPARE(queue->item(0)->value(PlayListItem::MusicKey), QStringLiteral("101_320k"));
    QCOMPARE(queue->item(0)->value(PlayListItem::UploadUrl), QStringLiteral("http://dl.invalid/320/101.mp3"));
    QCOMPARE(popupNotifier->text(), QStringLiteral("扣除了"));
}

// A song offered in both sections is one row, priced as its "down320" offer; a
// song offered only in "down64" keeps its row.
void TestDownloadDialogs::batchOneRowPerSong()
{
    // Song 301 counts with its 320k price of 2, not 1, so the total is 2 + 3 + 1 = 6. Song 399 was
    // not in the list and adds neither a row nor its price of 5.
    m_env.site.setReply("/download_loadMore.asp",
                        offer({plant(301, "A", "9", "1", "2"), plant(302, "B", "8", "1", "3"),
                               plant(399, "not asked", "7", "1", "5")},
                              {plant(301, "A", "3", "1", "1"), plant(303, "C", "2", "1", "1")}));
    m_env.signIn();
    DownloadBatchDialog dialog;
    dialog.setMusicList(QStringLiteral(R"({"a":"301","b":"A"},{"a":"302","b":"B"},{"a":"303","b":"C"})"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isInfoRunning(), 5000);
    QCOMPARE(dialog.rowBoxes().count(), 3);
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("共选择 3 首"));
    QCOMPARE(dialog.costLabel()->text(), QStringLiteral("共需: 6 DJ币 和 0 金币"));
}

void TestDownloadDialogs::batchNothingToAsk_data()
{
    QTest::addColumn<bool>("alreadyQueued");
    QTest::newRow("nothing ticked") << false;
    QTest::newRow("the only song is queued already") << true;
}

// Two ways to end up with no song to ask for, both answered by the same toast and without a
// request.
void TestDownloadDialogs::batchNothingToAsk()
{
    QFETCH(bool, alreadyQueued);
    m_env.site.setReply("/download_loadMore.asp", offer({plant(201, "A", "9", "1", "2")}, {}));
    if (alreadyQueued) {
        const std::unique_ptr<Entity_Music> owned(song(201));
        Entity_Music queued = *owned;
        // Gives the key "201_320k", the one the dialog would use, so the song counts as present.
        DownloadRules::prepareRecord(&queued, QStringLiteral("320k"));
        QVERIFY(DownloadRules::queueRecord(&queued));
    }
    DownloadBatchDialog dialog;
    dialog.setMusicList(QStringLiteral(R"({"a":"201","b":"A"})"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isInfoRunning(), 5000);
    // In the other case the row is left as the dialog set it up, so the refusal comes from the
    // queue and not from the tick.
    if (!alreadyQueued)
        dialog.selectAllBox()->setChecked(false);
    dialog.bntDownload_Click();
    QCOMPARE(popupNotifier->text(),
             QStringLiteral("请选择要下载的歌曲，如果已经选择，但没有下载，可能该歌曲已经下载过。"));
    QCOMPARE(m_env.site.requestCount("/download.asp"), 0);
}

// A source that yields no song list must end with a toast and no request.
void TestDownloadDialogs::batchSourceAll()
{
    DownloadBatchDialog dialog;
    dialog.setMusicList(QStringLiteral("all"));
    QCOMPARE(popupNotifier->text(), QStringLiteral("加载下载数据失败."));
    dialog.setMusicList(QStringLiteral("{broken"));
    QCOMPARE(popupNotifier->text(), QStringLiteral("加载下载数据失败."));
    // A request started by mistake would run in the background; the wait gives it time to reach
    // the site and be counted.
    QTest::qWait(100);
    QCOMPARE(m_env.site.requestCount("/download_loadMore.asp"), 0);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// code has to be included below for the test to link.
QTEST_MAIN(TestDownloadDialogs)
#include "test_downloaddialogs.moc"
