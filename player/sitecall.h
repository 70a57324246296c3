#pragma once

// Work for the global thread pool whose typed result comes back to a handler on
// the owner's (GUI) thread through a QFutureWatcher<T>. No window ever waits for
// the site, or for the pool, in a nested event loop.
//
// `SiteCall` is the name a site request goes by; `PoolCall` is the same helper
// for pool work that asks no site (checking the cache folder), so that a reader
// sees at once which is which. The hand-over queue keeps the future of its
// batch itself, because the exit waits for it.
//
//     class Panel : public QWidget {
//         SiteCall m_vote;                  // one per request kind
//         void voteUp(int musicId) {
//             const QString name = currentUser->name;      // read on the GUI thread
//             m_vote.run(this, [=] { return parser_vote::vote(musicId, name); },
//                        [this](Entity_Result r) { showVote(r); });
//         }
//     };
//
// Which answers are heard:
//  - NewestOnly (the default) is for reads (a folder list, a page of songs, an
//    address): a newer run() drops the older answer, which nobody wants any more;
//  - Each is for edits (create, rename, delete, add, move, remove): every run()
//    is answered to its own handler, however many follow it, because the site
//    made each change and the one who asked must hear of it and apply it;
//  - cancel() drops every answer still on its way in both modes: for edits only
//    sign-out or a member change (CloudCollection::cancelAll) calls it.
//
// Rules the helper keeps:
//  - the job runs on a pool thread: it captures values, never the owner or a widget;
//  - the handler runs on the owner's thread, only while the owner lives;
//  - a result that is dropped (a newer read, cancel(), or the owner gone before the
//    answer came) is handed to `discard` on the thread that called run() (the
//    default does nothing), so a job that returns owned pointers can free them.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// True on the thread of a QGuiApplication (the thread that paints windows).
bool isGuiThread();

class SiteCall
{
public:
    enum class Answers {
        NewestOnly, // reads: a newer run() drops the older answer
        Each,       // edits: every run() is answered; only cancel() drops
    };

    explicit SiteCall(Answers answers = Answers::NewestOnly) : m_answers(answers) {}
    SiteCall(const SiteCall&) = delete;
    SiteCall& operator=(const SiteCall&) = delete;
    ~SiteCall() { cancel(); }

    // Starts `job` on the pool; `handler(result)` runs later on `owner`'s thread
    // unless cancel() (or, for reads, a newer run()) came first or `owner` is gone.
    template <typename Job, typename Handler> void run(QObject* owner, Job job, Handler handler)
    {
        using T = std::invoke_result_t<Job>;
        run<Job, Handler>(owner, std::move(job), std::move(handler), [](T&) {});
    }

    template <typename Job, typename Handler, typename Discard>
    void run(QObject* owner, Job job, Handler handler, Discard discard)
    {
        using T = std::invoke_result_t<Job>;
        static_assert(!std::is_void_v<T>, "a site call returns its result");
        const quint64 generation = m_answers == Answers::NewestOnly ? ++*m_generation : *m_generation;
        auto current = m_generation;
        ++*m_pending;
        auto pending = m_pending;
        // The watcher is not the owner's child: it outlives an owner that goes
        // before the answer, so that answer still reaches `discard`.
        auto* watcher = new QFutureWatcher<T>;
        QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher,
                         [watcher, current, pending, generation, guard = QPointer<QObject>(owner),
                          handler = std::move(handler), discard = std::move(discard)]() mutable {
                             watcher->deleteLater();
                             --*pending;
                             T result = watcher->future().result();
                             if (*current != generation || !guard) {
                                 discard(result);
                                 return;
                             }
                             handler(std::move(result));
                         });
        watcher->setFuture(QtConcurrent::run(std::move(job)));
    }

    // Drops the answer of every run still outstanding.
    void cancel() { ++*m_generation; }
    // True while a run has not come back yet (its answer may be dropped).
    bool busy() const { return *m_pending > 0; }

private:
    Answers m_answers;
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
    std::shared_ptr<int> m_pending = std::make_shared<int>(0);
};

// Pool work that is not a site request; it keeps the same rules.
using PoolCall = SiteCall;
