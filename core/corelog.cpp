/*
 * Formats FFmpeg's log messages and passes those of warning level or more severe to the plumo.core
 * category.
 */
#include "corelog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

Q_LOGGING_CATEGORY(plumoCore, "plumo.core")

namespace PlumoCore
{

namespace
{
void ffmpegLog(void* avcl, int level, const char* fmt, va_list args)
{
    if (level > AV_LOG_WARNING)
        return;
    // av_log_format_line2() keeps its line state here between calls; one per thread, since FFmpeg
    // may log from several.
    thread_local int printPrefix = 1;
    char line[1024];
    av_log_format_line2(avcl, level, fmt, args, line, sizeof(line), &printPrefix);
    QByteArray text(line);
    while (text.endsWith('\n'))
        text.chop(1);
    if (!text.isEmpty())
        qCDebug(plumoCore).noquote() << "ffmpeg:" << text;
}
} // namespace

void installFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, []() { av_log_set_callback(&ffmpegLog); });
}

} // namespace PlumoCore
