#pragma once

#include <QString>

// Where the database and its backup lie. When the environment variable
// "PUBLIC" is set and not empty: the folder "plumo" under it. Otherwise the
// folder "plumo" under the user's data folder (QStandardPaths'
// GenericDataLocation, normally ~/.local/share), so that every start finds the
// same database whatever its working directory. The variable is read at every
// call; no folder is created here.
QString databaseFolder();
QString databaseFilePath();   // databaseFolder() + "/my.db.sqlite"
QString databaseBackupPath(); // databaseFolder() + "/my.db.bk"
// True when "PUBLIC" is set and not empty.
bool databaseFolderFromPublic();
// The folder under which "plumo" is made: the value of "PUBLIC", or the user's
// data folder when it is unset or empty.
QString databaseRootFolder();
// Creates the database folder when it is missing: one level under "PUBLIC"
// (whose folder must exist), or the user's data folder with its parents. The
// folder is the user's alone (mode 0700, also when an older start made it
// open to others). True when the folder exists afterwards.
bool makeDatabaseFolder();
// Takes the rights of group and others away from a file of the user's (the
// database, its backup: mode 0600 at most).
void keepFilePrivate(const QString& path);
