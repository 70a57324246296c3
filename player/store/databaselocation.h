#pragma once

#include <QString>

// Where the database and its backup lie. When the environment variable
// "PUBLIC" is set and not empty: the folder "plumo" under it; otherwise the
// current working directory. The variable is read at every call; no folder is
// created here.
QString databaseFolder();
QString databaseFilePath();   // databaseFolder() + "/my.db.sqlite"
QString databaseBackupPath(); // databaseFolder() + "/my.db.bk"
// True when "PUBLIC" is set and not empty.
bool databaseFolderFromPublic();
