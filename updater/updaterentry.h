#pragma once

#include <QString>

class UpdateProgress;
class runingPlumo;

// The updater's own single-instance identifier (differs from the player's).
extern const char* const kUpdaterApplicationId;
// The player's executable name, looked for in the process list.
extern const char* const kPlayerProcessName;
// The name looked for: kPlayerProcessName, unless the environment variable
// PLUMO_PLAYER_PROCESS_NAME names another (tests give a name of their own, so
// that a player running elsewhere on the machine does not count).
QString playerProcessName();
// How long the updater waits at start for the player to end (ms).
constexpr int kPlayerExitWaitMs = 3000;

// Shows the first window: when a process named `playerName` still runs, the
// still-running window (whose retry starts the update); otherwise the update
// starts at once. Returns whether the player was found running.
bool showFirstWindow(runingPlumo* stillRunning, UpdateProgress* update,
                     const QString& playerName = QString::fromLatin1(kPlayerProcessName));
