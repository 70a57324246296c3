#pragma once

// Audio made by the tests themselves: a WAV writer and an MP3 made from it with
// the ffmpeg program.

#include <QList>
#include <QPair>
#include <QString>

namespace TestAudio
{

// Writes a 16-bit stereo WAV of a sine (amplitude 0..1 of full scale).
bool writeSineWav(const QString& path, double seconds, double frequency = 440.0, double amplitude = 0.5,
                  int rate = 44100, int channels = 2);
// Writes a 16-bit stereo WAV of tones one after another (frequency in Hz,
// length in seconds), with no break in the wave between them.
bool writeToneSequence(const QString& path, const QList<QPair<double, double>>& tones, double amplitude = 0.5,
                       int rate = 44100);
// Encodes `wav` to an MP3 at `kbps` with optional title and album tags.
bool encodeMp3(const QString& wav, const QString& mp3, int kbps = 128, const QString& title = QString(),
               const QString& album = QString());

// Copies an MPEG-1 layer III file, keeping every frame header but overwriting
// the rest of the frames from `from` to `to` (fractions 0..1 of the frames):
// with random bytes (some still decode, most fail), or with 0xff bytes, which
// no frame survives. Answers the number of frames damaged, -1 on an error.
enum class Damage { Random, Ones };
int damageMp3Frames(const QString& in, const QString& out, double from, double to, Damage damage);

// Writes a WAV header that declares `rate` Hz and `channels` channels of 16-bit
// samples, followed by `dataBytes` bytes of a quiet pattern.
bool writeWavDeclaring(const QString& path, int rate, int channels, int dataBytes);

} // namespace TestAudio
