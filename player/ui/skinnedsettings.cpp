/*
 * Typed access to the stored skin settings. Each reader hands its key and default to read() and
 * converts the QVariant it gets back, while each setter passes its value to write(). No value is
 * kept here: every call goes through a fresh PlumoConfig, so a reader has to be called again to
 * see a change.
 */
#include "skinnedsettings.h"

#include "plumoconfig.h"

#include <QFont>
#include <QGuiApplication>

namespace SkinnedSettings
{

// A const pointer at namespace scope is local to its file by default; the extern declarations in
// the included header are what let other files link to these names.
const char* const kSkinPath = "Skinned/skin_path";
const char* const kSkinCursors = "Skinned/skin_cursors";
const char* const kMainFont = "Skinned/mw_font";
const char* const kAutoScroll = "Skinned/autoscroll";
const char* const kDisplayElapsed = "Skinned/disp_elapsed";
const char* const kVisType = "Skinned/vis_type";
const char* const kAnalyzerType = "Skinned/vis_analyzer_type";
const char* const kPeaksFalloff = "Skinned/vis_peaks_falloff";
const char* const kAnalyzerFalloff = "Skinned/vis_analyzer_falloff";
const char* const kShowPeaks = "Skinned/vis_show_peaks";
const char* const kAnalyzerMode = "Skinned/vis_analyzer_mode";
const char* const kListFont = "Skinned/pl_font";
const char* const kShowNumbers = "Skinned/pl_show_numbers";
const char* const kAlignNumbers = "Skinned/pl_align_numbers";
const char* const kShowProtocol = "Skinned/pl_show_protocol";
const char* const kSeparator = "Skinned/pl_separator";
const char* const kShowCreateButton = "Skinned/pl_show_create_button";

namespace
{

// The key goes through QLatin1String, so key names must stay within Latin-1.
QVariant read(const char* key, const QVariant& defaultValue)
{
    return PlumoConfig().value(QLatin1String(key), defaultValue);
}

void write(const char* key, const QVariant& value)
{
    PlumoConfig().setValue(QLatin1String(key), value);
}

// Given as text because mainFont() and listFont() return the form that QFont::fromString() parses.
// It is evaluated on each of their calls, even when a font is stored.
QString applicationFont()
{
    return QGuiApplication::font().toString();
}

} // namespace

QString skinPath()
{
    return read(kSkinPath, QString()).toString();
}

void setSkinPath(const QString& path)
{
    write(kSkinPath, path);
}

bool skinCursors()
{
    return read(kSkinCursors, false).toBool();
}

QString mainFont()
{
    return read(kMainFont, applicationFont()).toString();
}

void setAutoScroll(bool on)
{
    write(kAutoScroll, on);
}

bool displayElapsed()
{
    return read(kDisplayElapsed, true).toBool();
}

void setDisplayElapsed(bool elapsed)
{
    write(kDisplayElapsed, elapsed);
}

QString visType()
{
    return read(kVisType, QStringLiteral("Analyzer")).toString();
}

void setVisType(const QString& type)
{
    write(kVisType, type);
}

int analyzerType()
{
    // The default covers a missing key only: stored text that is no number converts to 0, not 1,
    // and no range is enforced.
    return read(kAnalyzerType, 1).toInt();
}

void setAnalyzerType(int type)
{
    write(kAnalyzerType, type);
}

double peaksFalloff()
{
    return read(kPeaksFalloff, 0.2).toDouble();
}

double analyzerFalloff()
{
    return read(kAnalyzerFalloff, 2.2).toDouble();
}

bool showPeaks()
{
    return read(kShowPeaks, true).toBool();
}

int analyzerMode()
{
    return read(kAnalyzerMode, 0).toInt();
}

QString listFont()
{
    return read(kListFont, applicationFont()).toString();
}

bool showNumbers()
{
    return read(kShowNumbers, true).toBool();
}

bool alignNumbers()
{
    return read(kAlignNumbers, false).toBool();
}

bool showProtocol()
{
    return read(kShowProtocol, false).toBool();
}

QString separator()
{
    return read(kSeparator, QStringLiteral("|")).toString();
}

bool showCreateButton()
{
    return read(kShowCreateButton, false).toBool();
}

} // namespace SkinnedSettings
