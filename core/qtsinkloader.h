#pragma once

// The Qt Multimedia output, from the module libplumo_qtsink.so that is loaded
// on first use (beside the program, else where the build put it). Without the
// module no device is available and the core plays on its null sink.

namespace PlumoCore
{

class AudioSink;

// A new device sink, or null when the module cannot be loaded.
AudioSink* newQtSink();
// True when a default output device exists (false without the module). The
// question goes to a thread of its own, where the module is loaded and the
// audio back end is set up (it connects to the sound server, which takes a
// tenth of a second and more), and its answer is kept until a failure of the
// device drops it (forgetAudioDevice). A caller waits only for the first
// answer; the GUI thread never needs to ask.
bool qtAudioDeviceAvailable();
// Starts the question in the background and returns at once: when no answer is
// kept, or when the kept answer is "no device" (one may have come since; the
// new answer serves the next play). A kept "yes" is not asked again.
void refreshAudioDeviceAnswer();
// The device failed (it would not open, or stopped taking samples): the kept
// answer is dropped and the next play asks again.
void forgetAudioDevice();
// True when the module is loaded (loading it on the first call).
bool qtSinkModuleAvailable();

} // namespace PlumoCore
