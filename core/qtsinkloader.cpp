#include "qtsinkloader.h"

#include "audiosink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <QtGlobal>

#include <dlfcn.h>
#include <mutex>

namespace
{

struct Module {
    PlumoCore::AudioSink* (*newSink)() = nullptr;
    bool (*deviceAvailable)() = nullptr;
};

const Module& module()
{
    static Module m;
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList candidates;
        if (QCoreApplication::instance())
            candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/libplumo_qtsink.so");
#ifdef PLUMO_QTSINK_MODULE
        candidates << QStringLiteral(PLUMO_QTSINK_MODULE);
#endif
        for (const QString& path : qAsConst(candidates)) {
            if (!QFileInfo::exists(path))
                continue;
            void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                qWarning("plumo core: cannot load %s: %s", qPrintable(path), dlerror());
                continue;
            }
            m.newSink = reinterpret_cast<PlumoCore::AudioSink* (*)()>(dlsym(handle, "plumo_new_qt_sink"));
            m.deviceAvailable =
                reinterpret_cast<bool (*)()>(dlsym(handle, "plumo_qt_audio_device_available"));
            if (m.newSink && m.deviceAvailable)
                return;
            m = Module();
        }
        qWarning("plumo core: no audio output module; playing on the null sink");
    });
    return m;
}

bool askDevice()
{
    return module().deviceAvailable && module().deviceAvailable();
}

// The one place the device question is asked: a thread with an event loop of
// its own, which outlives every play (the audio back end keeps objects on the
// thread that first asked), stopped when the application object goes.
class DeviceQuestion
{
public:
    enum Answer { Unknown = -1, No = 0, Yes = 1 };

    static DeviceQuestion& instance()
    {
        static DeviceQuestion question;
        return question;
    }

    // Starts a question unless one runs; `again` asks even when "no" is kept.
    void ask(bool again)
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped || m_asking || m_answer == Yes || (m_answer == No && !again))
            return;
        if (!startThread()) {
            lock.unlock();
            const bool yes = askDevice(); // no application object: no thread to ask on
            lock.relock();
            m_answer = yes ? Yes : No;
            m_wake.wakeAll();
            return;
        }
        m_asking = true;
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            m_worker,
            [this, generation] {
                const bool yes = askDevice();
                QMutexLocker locked(&m_mutex);
                m_asking = false;
                if (generation == m_generation)
                    m_answer = yes ? Yes : No;
                m_wake.wakeAll();
            },
            Qt::QueuedConnection);
    }

    // The kept answer, else the answer of the question asked now (waited for,
    // at most `timeoutMs`: no answer by then counts as no device this time).
    bool answer(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        QMutexLocker lock(&m_mutex);
        while (m_answer == Unknown && !m_stopped) {
            if (!m_asking) {
                lock.unlock();
                ask(false);
                lock.relock();
                continue;
            }
            if (!m_wake.wait(&m_mutex, deadline))
                break;
        }
        return m_answer == Yes;
    }

    void forget()
    {
        QMutexLocker lock(&m_mutex);
        m_answer = Unknown;
        ++m_generation; // an answer on its way is of the device that failed
        m_asking = false;
    }

private:
    // Under the lock.
    bool startThread()
    {
        if (m_thread)
            return true;
        if (!QCoreApplication::instance())
            return false;
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("plumo audio device"));
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        m_thread->start();
        qAddPostRoutine(&DeviceQuestion::stop);
        return true;
    }

    static void stop()
    {
        DeviceQuestion& q = instance();
        QThread* thread = nullptr;
        QObject* worker = nullptr;
        {
            QMutexLocker lock(&q.m_mutex);
            thread = q.m_thread;
            worker = q.m_worker;
            q.m_thread = nullptr;
            q.m_worker = nullptr;
            q.m_asking = false;
            q.m_stopped = true;
            q.m_wake.wakeAll();
        }
        if (!thread)
            return;
        thread->quit();
        thread->wait();
        delete worker;
        delete thread;
    }

    QMutex m_mutex;
    QWaitCondition m_wake;
    Answer m_answer = Unknown;
    bool m_asking = false;
    bool m_stopped = false; // the application object went: nothing is asked any more
    quint64 m_generation = 0;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
};

// How long a play waits for the first answer before it plays on the null sink.
constexpr int kDeviceAnswerMs = 10000;

} // namespace

namespace PlumoCore
{

AudioSink* newQtSink()
{
    return module().newSink ? module().newSink() : nullptr;
}

bool qtSinkModuleAvailable()
{
    return module().newSink != nullptr;
}

bool qtAudioDeviceAvailable()
{
    return DeviceQuestion::instance().answer(kDeviceAnswerMs);
}

void refreshAudioDeviceAnswer()
{
    DeviceQuestion::instance().ask(true);
}

void forgetAudioDevice()
{
    DeviceQuestion::instance().forget();
}

} // namespace PlumoCore
