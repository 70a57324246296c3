#pragma once

// FFmpeg is loaded on first use (ffmpegruntime.cpp): the core calls it through
// forwarders, and the first call loads the libraries.

namespace PlumoCore
{

// True once the FFmpeg libraries are loaded.
bool ffmpegLoaded();
// Loads them now (any thread); a missing library ends the program.
void loadFfmpeg();

} // namespace PlumoCore
