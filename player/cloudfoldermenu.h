#pragma once

// The collect menu of a song, as the player panel, the mini bar, the radio page
// and the music page show it: a disabled caption "添加云收藏", a separator, then
// one entry per cloud folder of cloudFolderList, in list order, named by the
// folder. An entry's choice is "<folder id>_<music id>" (also its data()).

#include <QString>

#include <functional>

class QMenu;
class QWidget;

// A new menu with `parent` as parent (the caller runs and frees it); a chosen
// entry hands its choice to `choose`.
QMenu* newCloudFolderMenu(QWidget* parent, int musicId, const std::function<void(const QString&)>& choose);

// Splits a choice at its "_" (empty parts kept): the folder id and the music
// ids as they stand ("12_3456" gives 12 and "3456"); 0 for a folder id that is
// not a number.
int choiceFolderId(const QString& choice);
QString choiceMusicIds(const QString& choice);
