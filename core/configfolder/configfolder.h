#pragma once

// The folder of the program's configuration files (the player core's
// "plumo.ini", the site configuration's "plumo-site.ini"): $PLUMO_CONFIG_DIR
// when set, otherwise "plumo" under the user's configuration folder. The one
// place of this rule: the core and the site configuration (which the updater
// reads without the core) both ask it. Qt Core only; the folder is not made.

#include <QString>

QString plumoConfigFolder();
