#pragma once

// The start of QtWebKit's media back end, off the GUI thread.
//
// The site's pages need no HTML5 media, so every web view of the player has
// media switched off (SiteWebPage). QtWebKit still starts GStreamer the first
// time a page's script runs (it asks whether audio can play while it builds
// the page's window object), on the thread that runs the script; on a new
// profile that start scans every GStreamer plug-in. The player starts
// GStreamer on a worker thread instead and shows its first pages once that is
// done, so the GUI thread never waits for the scan.

#include <QObject>

#include <functional>

// Starts GStreamer on a worker thread, once per process; later calls do
// nothing. Without GStreamer in the process it is done at once.
void startWebMedia();
// True once the start has finished (or there was nothing to start).
bool isWebMediaStarted();
// Runs `action` on the GUI thread once the start has finished (at once when it
// has), unless `context` is gone by then. Actions run in the order given.
void afterWebMediaStart(QObject* context, std::function<void()> action);
