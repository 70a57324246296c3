/*
 * Runs GStreamer's initialisation once on a pool thread and holds actions back until it has ended.
 * startWebMedia() launches the work, and its watcher ends in finishMediaStart(), which runs what
 * afterWebMediaStart() has queued. The shared MediaStart record has no lock, because the worker
 * never touches it.
 */
#include "webmedia.h"

#include "sitewebpage.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>

namespace
{

// gst_init_check(int* argc, char*** argv, GError** error) and g_error_free(GError*),
// looked up in the process: libgstreamer comes with QtWebKit, when it does.
using InitCheck = int (*)(int*, char***, void**);
using ErrorFree = void (*)(void*);

InitCheck initCheck()
{
    return reinterpret_cast<InitCheck>(dlsym(RTLD_DEFAULT, "gst_init_check"));
}

// GUI thread only.
struct MediaStart {
    bool started = false;
    bool done = false;
    // The QPointer turns null when its context is destroyed, and the action is then skipped.
    QList<QPair<QPointer<QObject>, std::function<void()>>> waiting;
};

MediaStart& mediaStart()
{
    static MediaStart start;
    return start;
}

// On the worker thread. A failure is left to QtWebKit, which tries again and
// does without media.
void startGStreamer(InitCheck init)
{
    void* error = nullptr;
    if (init(nullptr, nullptr, &error))
        return;
    qCWarning(lcWeb) << "GStreamer could not be started for the web views";
    if (auto errorFree = reinterpret_cast<ErrorFree>(dlsym(RTLD_DEFAULT, "g_error_free")); error && errorFree)
        errorFree(error);
}

void finishMediaStart()
{
    MediaStart& start = mediaStart();
    // Set before the actions run, so an action that calls afterWebMediaStart() itself has its own
    // run at once instead of joining a list that is no longer read.
    start.done = true;
    const auto waiting = std::move(start.waiting);
    start.waiting.clear();
    for (const auto& entry : waiting) {
        if (entry.first)
            entry.second();
    }
}

} // namespace

void startWebMedia()
{
    MediaStart& start = mediaStart();
    if (start.started)
        return;
    start.started = true;
    const InitCheck init = initCheck();
    if (!init || !QCoreApplication::instance()) {
        start.done = true;
        return;
    }
    auto* watcher = new QFutureWatcher<void>(QCoreApplication::instance());
    // Connected before setFuture(), so even a very quick start is noticed. The signal is delivered
    // by the event loop of the watcher's thread.
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher] {
        watcher->deleteLater();
        finishMediaStart();
    });
    watcher->setFuture(QtConcurrent::run([init] { startGStreamer(init); }));
}

bool isWebMediaStarted()
{
    return mediaStart().done;
}

void afterWebMediaStart(QObject* context, std::function<void()> action)
{
    // Callers need not have called startWebMedia() before.
    startWebMedia();
    MediaStart& start = mediaStart();
    if (start.done) {
        action();
        return;
    }
    start.waiting.append(qMakePair(QPointer<QObject>(context), std::move(action)));
}
