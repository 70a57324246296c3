#pragma once

// Helpers of the playback tests: short audio files made on the spot, the test
// plug-ins copied into a plug-in folder of the test's own, and a fresh store.

#include "playertestsupport.h"

#include <QString>
#include <QStringList>

class StandInSite;

namespace PlaybackTest
{

// Writes a 16-bit stereo 44.1 kHz WAVE file of `milliseconds` of a quiet tone.
// With a title, the file also gets tags (title, artist, album).
bool writeWave(const QString& path, int milliseconds, const QString& title = QString());
// Sets the title tag of an existing audio file.
bool retag(const QString& path, const QString& title, const QString& artist);

// Copies the test plug-ins into `root` ("General", "PlayListFormats",
// "FileDialogs"), adds one file that is not a plug-in to each folder and points
// the player core's plug-in root at `root`.
bool installTestPlugins(const QString& root);

// Points the media servers of every kind of song at "<site>/media", for the
// music ids 1 to `maxId`.
void serveMediaFrom(const StandInSite& site, int maxId);

// Opens the store in the test's folder, creates its schema and the settings
// mirror (play mode 1, list 1 on show).
using PlayerTest::openTestStore;

} // namespace PlaybackTest
