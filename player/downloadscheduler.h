#pragma once

// The decisions of the download page's one-second scheduler, kept apart from
// the page so they can be tested without a window: the four timed jobs of a
// run (database backup, affiliate report, notice or VIP reminder, news
// window), the walk that picks the queue rows to start, and the speed text.

#include <QDate>
#include <QList>
#include <QString>

class PlayListItem;

namespace DownloadScheduling
{

// The tick counters and once-per-run flags.
struct Ticks {
    int backupTicks = 0;
    int affiliateTicks = 0;
    bool affiliateSent = false;
    int noticeTicks = 0;
    bool noticeShown = false;
    int newsTicks = 0;
    bool newsShown = false;
};

// What one tick asks for.
struct Due {
    bool backup = false;    // every 3101st tick
    bool affiliate = false; // the 181st tick, once
    bool notice = false;    // the 311th tick, once
    bool news = false;      // the 81st tick, once
};

// Advances the counters by one tick. A job that is due is marked done at once
// (the affiliate report is marked sent before it is sent, so a tick that runs
// while it waits cannot send it again).
Due advance(Ticks& ticks);

// Ticks from a backup that the database's writes kept from finishing to the
// next try (rather than the full period).
constexpr int kBackupRetryTicks = 60;
// The backup was refused by writes: the next one is due kBackupRetryTicks
// ticks from now, unless it is due sooner anyway.
void retryBackupSoon(Ticks& ticks);

// The news window by the setting news_showing: 1 every start; 2 when the stored
// day differs from today; 3 when the stored day does not parse or lies more
// than 7 days back; anything else never.
bool newsDue(int newsShowing, const QString& lastDisplayNews, const QDate& today);

// The VIP reminder of a VIP member: due when the membership ends within 29 days
// (an end date that does not parse counts as within), and, with the one-week
// box ticked, only when the last reminder does not parse or lies more than 7
// days back.
bool vipReminderDue(const QString& vipDate, bool vipExpireAlert, const QString& lastVipMention,
                    const QDate& today);

// The rows the queue walk starts: waiting rows in queue order while fewer than
// threadCount + 1 rows run (a waiting row is started before the count is
// tested, so up to threadCount + 1 downloads run at once). Rows stopped or in
// error neither start nor count.
QList<PlayListItem*> rowsToStart(const QList<PlayListItem*>& queue, int threadCount);

// The speed of a progress report: bytes per millisecond with one decimal and
// "KB/S" (51200 bytes in 1000 ms give "51.2KB/S"); empty for 0 ms.
QString speedText(long runBytes, long elapsedMs);

} // namespace DownloadScheduling
