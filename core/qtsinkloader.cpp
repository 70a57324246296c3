#include "qtsinkloader.h"

#include "audiosink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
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
    return module().deviceAvailable && module().deviceAvailable();
}

} // namespace PlumoCore
