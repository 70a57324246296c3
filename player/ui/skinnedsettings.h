#pragma once

// The group "Skinned" of the INI file (PlumoConfig): the look of the classic
// skin, its lists and its spectrum display. Each key with the type it is
// stored as and its default; the readers answer the default for a missing key.

#include <QString>

namespace SkinnedSettings
{

extern const char* const kSkinPath;         // "Skinned/skin_path", text: the skin folder, empty
extern const char* const kSkinCursors;      // "Skinned/skin_cursors", bool, false
extern const char* const kMainFont;         // "Skinned/mw_font", QFont::toString text, the application font
extern const char* const kAutoScroll;       // "Skinned/autoscroll", bool (written only)
extern const char* const kDisplayElapsed;   // "Skinned/disp_elapsed", bool, true
extern const char* const kVisType;          // "Skinned/vis_type", text, "Analyzer"
extern const char* const kAnalyzerType;     // "Skinned/vis_analyzer_type", int, 1
extern const char* const kPeaksFalloff;     // "Skinned/vis_peaks_falloff", double, 0.2
extern const char* const kAnalyzerFalloff;  // "Skinned/vis_analyzer_falloff", double, 2.2
extern const char* const kShowPeaks;        // "Skinned/vis_show_peaks", bool, true
extern const char* const kAnalyzerMode;     // "Skinned/vis_analyzer_mode", int, 0
extern const char* const kListFont;         // "Skinned/pl_font", QFont::toString text, the application font
extern const char* const kShowNumbers;      // "Skinned/pl_show_numbers", bool, true
extern const char* const kAlignNumbers;     // "Skinned/pl_align_numbers", bool, false
extern const char* const kShowProtocol;     // "Skinned/pl_show_protocol", bool, false
extern const char* const kSeparator;        // "Skinned/pl_separator", text, "|"
extern const char* const kShowCreateButton; // "Skinned/pl_show_create_button", bool, false

QString skinPath();
void setSkinPath(const QString& path);
bool skinCursors();

QString mainFont();
void setAutoScroll(bool on);
bool displayElapsed();
void setDisplayElapsed(bool elapsed);

QString visType();
void setVisType(const QString& type);
int analyzerType();
void setAnalyzerType(int type);
double peaksFalloff();
double analyzerFalloff();
bool showPeaks();
int analyzerMode();

QString listFont();
bool showNumbers();
bool alignNumbers();
bool showProtocol();
QString separator();
bool showCreateButton();

} // namespace SkinnedSettings
