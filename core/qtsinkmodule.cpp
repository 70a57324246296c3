// The Qt Multimedia output as a module of its own (libplumo_qtsink.so), loaded
// by qtsinkloader.cpp when a song first plays through a device: Qt Multimedia
// and the sound server's libraries stay out of the process until then.
#include "corelog.h"
#include "qtsink.h"

#include <QLoggingCategory>
#include <QtGlobal>

// The module's own copy of the core's logging category (the module sees none
// of the program's symbols).
Q_LOGGING_CATEGORY(plumoCore, "plumo.core")

extern "C" Q_DECL_EXPORT PlumoCore::AudioSink* plumo_new_qt_sink()
{
    return new PlumoCore::QtSink;
}

extern "C" Q_DECL_EXPORT bool plumo_qt_audio_device_available()
{
    return PlumoCore::QtSink::deviceAvailable();
}
