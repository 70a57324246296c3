/*
 * Holds the timing and queue decisions of the downloader as functions without state of their own.
 * The caller keeps the Ticks and passes them to advance once per tick; the returned Due names the
 * jobs to run now.
 */
#include "downloadscheduler.h"

#include "playlistitem.h"

namespace DownloadScheduling
{

namespace
{
const int kBackupTicks = 3100;
const int kAffiliateTicks = 180;
const int kNoticeTicks = 310;
const int kNewsTicks = 80;
const char* const kDateFormat = "yyyy-MM-dd";
} // namespace

Due advance(Ticks& t)
{
    Due due;
    // Due on the 3101st call, then counted from zero again. The jobs below are due once: their
    // flag stops the counting through the short-circuit.
    if (++t.backupTicks > kBackupTicks) {
        due.backup = true;
        t.backupTicks = 0;
    }
    if (!t.affiliateSent && ++t.affiliateTicks > kAffiliateTicks) {
        due.affiliate = true;
        t.affiliateSent = true;
    }
    if (!t.noticeShown && ++t.noticeTicks > kNoticeTicks) {
        due.notice = true;
        t.noticeShown = true;
        t.noticeTicks = 0;
    }
    if (!t.newsShown && ++t.newsTicks > kNewsTicks) {
        due.news = true;
        t.newsShown = true;
        t.newsTicks = 0;
    }
    return due;
}

// qMax only moves the count forward, so a backup that is due sooner is not delayed.
void retryBackupSoon(Ticks& t)
{
    // Due when the count passes kBackupTicks: kBackupRetryTicks ticks on.
    t.backupTicks = qMax(t.backupTicks, kBackupTicks + 1 - kBackupRetryTicks);
}

bool newsDue(int newsShowing, const QString& lastDisplayNews, const QDate& today)
{
    switch (newsShowing) {
    case 1:
        return true;
    case 2:
        return lastDisplayNews != today.toString(QLatin1String(kDateFormat));
    case 3: {
        const QDate last = QDate::fromString(lastDisplayNews, QLatin1String(kDateFormat));
        // Seven days after the last display is still too early, the eighth is due. An unreadable
        // date counts as never shown.
        return !last.isValid() || last.daysTo(today) > 7;
    }
    default:
        return false;
    }
}

bool vipReminderDue(const QString& vipDate, bool vipExpireAlert, const QString& lastVipMention,
                    const QDate& today)
{
    const QDate end = QDate::fromString(vipDate, QLatin1String(kDateFormat));
    // With 30 days left there is no reminder, with 29 there can be. Expired and unreadable dates
    // go on to the mute check.
    if (end.isValid() && today.daysTo(end) > 29)
        return false;
    if (!vipExpireAlert)
        return true;
    const QDate last = QDate::fromString(lastVipMention, QLatin1String(kDateFormat));
    return !last.isValid() || last.daysTo(today) > 7;
}

QList<PlayListItem*> rowsToStart(const QList<PlayListItem*>& queue, int threadCount)
{
    QList<PlayListItem*> start;
    int counter = 0;
    for (PlayListItem* item : queue) {
        const QString status = item->value(PlayListItem::Status);
        if (status == QLatin1String("waiting")) {
            start << item;
            ++counter;
        } else if (status == QLatin1String("downing")) {
            ++counter;
        }
        if (counter > threadCount)
            break;
    }
    return start;
}

QString speedText(long runBytes, long elapsedMs)
{
    if (elapsedMs == 0)
        return QString();
    // Bytes per millisecond equal thousands of bytes per second: 512000 bytes in 2000 ms give
    // "256.0KB/S".
    return QString::number(double(runBytes) / double(elapsedMs), 'f', 1) + QStringLiteral("KB/S");
}

} // namespace DownloadScheduling
