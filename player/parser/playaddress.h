#pragma once

// Play and download addresses of a site song: the main route asks the site's
// play-path service for a scrambled suffix; the direct route builds the
// address from the direct server lists alone.

#include <QByteArray>
#include <QString>

// Play address of the song (GUI thread): asks the play-path service in the
// quality the member chose, sets `current_music_type` to the quality used.
// Empty when the site did not answer or no server holds the id.
QString getActualPlayUrl(const QString& path, int musicId);
// The same for any thread: `high` is the quality chosen ("320k") and `accountName`
// the signed-in member's name, both read on the GUI thread by the caller; touches no
// global record.
QString getActualPlayUrl(const QString& path, int musicId, bool high, const QString& accountName);
// True when the member chose "320k" for playing (GUI thread).
bool playsHighQuality();

// Download address (download threads). `quality` 1 is "320k", anything else
// "64k". `accountName` is the signed-in member's name, read on the GUI thread
// by the caller. On a network error it falls back to getDownloadServerUrl.
QString getActualDownloadUrl(const QString& path, int quality, int musicId, const QString& accountName);

// Direct addresses from the direct lists; no request is made.
QString getPlayServerUrl(const QString& path, int musicId);
QString getDownloadServerUrl(const QString& path, int quality, int musicId);

// The two descramblers of the play-path suffix. Each applies the substitution
// table of its quality from the site configuration, steps N = 1..15 in order:
//   [descramble64]  pattern_N=<regular expression>  replace_N=<replacement>
//   [descrambleHq]  pattern_N=...                   replace_N=...
// Each step replaces every match (case-sensitive; "\1" in a replacement names a
// captured group). A missing step is skipped; an empty table leaves the text as
// it is.
QString descramblePlayPath64(const QString& text);
QString descramblePlayPathHq(const QString& text);

// The text between the first `open` and the first `close` tag of a reply,
// both searched from the start (a missing tag counts as position -1; a
// negative length takes everything up to the end).
QString cutBetweenTags(const QString& text, const QString& open, const QString& close);

// The play-path service's reply: the percent-decoded body's <newPlayPath>
// (the suffix) and <backValue> (the flag; "1" when the suffix is to be added).
struct PlayPathAnswer {
    QString suffix;
    QString flag;
};
PlayPathAnswer readPlayPathAnswer(const QByteArray& body);
