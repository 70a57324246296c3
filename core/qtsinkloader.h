#pragma once

// The Qt Multimedia output, from the module libplumo_qtsink.so that is loaded
// on first use (beside the program, else where the build put it). Without the
// module no device is available and the core plays on its null sink.

namespace PlumoCore
{

class AudioSink;

// A new device sink, or null when the module cannot be loaded.
AudioSink* newQtSink();
// True when a default output device exists (false without the module).
bool qtAudioDeviceAvailable();
// True when the module is loaded (loading it on the first call).
bool qtSinkModuleAvailable();

} // namespace PlumoCore
