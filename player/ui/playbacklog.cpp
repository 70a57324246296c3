/*
 * Defines the logging category that Qt's filter rules know as plumo.playback.
 */
#include "playbacklog.h"

Q_LOGGING_CATEGORY(lcPlayback, "plumo.playback")
