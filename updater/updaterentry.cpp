/*
 * Holds the updater's logging category and names, and picks the first window: if the player still
 * runs, a notice whose retry signal starts the update, otherwise the update itself.
 */
#include "updaterentry.h"

#include "runingplumo.h"
#include "systemutils.h"
#include "updateprogress.h"
#include "updaterlog.h"

Q_LOGGING_CATEGORY(lcUpdater, "plumo.updater")

const char* const kUpdaterApplicationId = "5f1c2b9e-8d47-4a63-9b0e-3c7a1d2e6f48";
const char* const kPlayerProcessName = "Plumo";

QString playerProcessName()
{
    // An unset variable and an empty one both fall back to the built-in name.
    const QString name = qEnvironmentVariable("PLUMO_PLAYER_PROCESS_NAME");
    return name.isEmpty() ? QString::fromLatin1(kPlayerProcessName) : name;
}

bool showFirstWindow(runingPlumo* stillRunning, UpdateProgress* update, const QString& playerName)
{
    if (SystemUtils::isRunning(playerName)) {
        QObject::connect(stillRunning, &runingPlumo::signal_retry, update, &UpdateProgress::startUpdate);
        stillRunning->show();
        return true;
    }
    update->startUpdate();
    return false;
}
