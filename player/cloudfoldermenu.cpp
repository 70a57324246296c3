/*
 * Builds the collect menu from the cloud folders held in memory and takes its entries' choice
 * strings apart again, so a caller can work from that one string.
 */
#include "cloudfoldermenu.h"

#include "cloudcollection.h"
#include "entity_folder.h"
#include "globals.h"

#include <QAction>
#include <QMenu>

QMenu* newCloudFolderMenu(QWidget* parent, int musicId, const std::function<void(const QString&)>& choose)
{
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("添加云收藏"))->setEnabled(false);
    menu->addSeparator();
    if (!cloudFolderList)
        return menu;
    for (const Entity_Folder* folder : qAsConst(*cloudFolderList)) {
        const QString choice = CloudCollection::choice(folder->id, musicId);
        QAction* entry = menu->addAction(folder->folder_name);
        entry->setData(choice);
        // Both captures are copies, because the entry fires after this function has returned and
        // its parameters are gone.
        QObject::connect(entry, &QAction::triggered, menu, [choose, choice] { choose(choice); });
    }
    return menu;
}

int choiceFolderId(const QString& choice)
{
    bool ok = false;
    const int id = choice.section(QLatin1Char('_'), 0, 0).toInt(&ok, 10);
    return ok ? id : 0;
}

QString choiceMusicIds(const QString& choice)
{
    return choice.section(QLatin1Char('_'), 1, 1);
}
