#pragma once

// Audio made by the tests themselves: a WAV writer and an MP3 made from it with
// the ffmpeg program.

#include <QString>

namespace TestAudio
{

// Writes a 16-bit stereo WAV of a sine (amplitude 0..1 of full scale).
bool writeSineWav(const QString& path, double seconds, double frequency = 440.0, double amplitude = 0.5,
                  int rate = 44100, int channels = 2);
// Encodes `wav` to an MP3 at `kbps` with optional title and album tags.
bool encodeMp3(const QString& wav, const QString& mp3, int kbps = 128, const QString& title = QString(),
               const QString& album = QString());

} // namespace TestAudio
