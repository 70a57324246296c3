#pragma once

// Helpers of the music page tests: a fresh store and the global objects the
// page uses, song rows, and the replies of the stand-in site.

#include "cloudcollection.h"
#include "entity_folder.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "globals.h"
#include "localdatabase.h"
#include "msgbox.h"
#include "playertestsupport.h"
#include "playlistitem.h"
#include "plumoresources.h"
#include "popupwidget.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace musictest
{

// Opens the store in the test's folder with its schema, and makes the
// settings mirror, the member record, the toast and the message box.
inline bool openStoreAndGlobals()
{
    initPlumoResources();
    currentLeftTab = 0;
    if (!currentUser)
        currentUser = new Entity_User;
    if (!popupNotifier)
        popupNotifier = new PopupWidget;
    if (!messageBox)
        messageBox = new MsgBox;
    const bool opened = PlayerTest::openTestStore();
    currentSetting->skin_name = QStringLiteral(":/skin/skin_3");
    return opened;
}

inline QString toastText()
{
    return popupNotifier ? popupNotifier->text() : QString();
}

inline void signIn(const QString& name)
{
    *currentUser = Entity_User();
    currentUser->HYname = name;
}

// A local song row (music type 1) with a file path.
inline PlayListItem* localRow(const QString& name, const QString& path = QString())
{
    auto* item = new PlayListItem;
    const QString key = newLocalMusicKey();
    const QString file = path.isEmpty() ? QStringLiteral("/music/%1.mp3").arg(name) : path;
    item->insert(0, name);
    item->insert(2, key);
    item->insert(3, key);
    item->insert(4, QStringLiteral("03:00"));
    item->insert(8, file);
    item->insert(9, file);
    item->insert(15, key);
    item->insert(18, QStringLiteral("1"));
    return item;
}

// An online song row (music type 0).
inline PlayListItem* onlineRow(int musicId, const QString& name, const QString& format = QString())
{
    auto* item = new PlayListItem;
    item->insert(0, name);
    item->insert(2, QStringLiteral("0"));
    item->insert(3, QString::number(musicId));
    item->insert(4, QStringLiteral("04:10"));
    item->insert(5, QStringLiteral("9.5M"));
    item->insert(6, QStringLiteral("uploader%1").arg(musicId));
    item->insert(8, QStringLiteral("/mp3/%1.mp3").arg(musicId));
    item->insert(13, format);
    item->insert(15, QString::number(musicId));
    item->insert(18, QStringLiteral("0"));
    item->insert(19, QStringLiteral("home%1").arg(musicId));
    return item;
}

// Stores songs in a local list; true when every one was linked.
inline bool storeSongs(int folderId, const QList<PlayListItem*>& rows)
{
    bool ok = true;
    for (PlayListItem* row : rows) {
        ok = addMusicToFolder(database, row, folderId) && ok;
        delete row;
    }
    return ok;
}

// Replaces the program-wide list of cloud folders.
inline void setCloudFolders(const QList<QPair<int, QString>>& folders)
{
    auto* list = new QList<Entity_Folder*>;
    for (const auto& f : folders) {
        auto* folder = new Entity_Folder;
        folder->id = f.first;
        folder->folder_name = f.second;
        list->append(folder);
    }
    CloudCollection::instance()->replaceFolders(list);
}

inline int makeFolder(const QString& name)
{
    Entity_Folder folder;
    folder.folder_name = name;
    return insertFolder(database, &folder);
}

// ---- replies of the stand-in site -------------------------------------------

inline QByteArray folderListXml(const QList<QPair<int, QString>>& folders)
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"utf-8\"?><plants>");
    for (const auto& f : folders)
        xml += "<PLANT><ZJID>" + QByteArray::number(f.first) + "</ZJID><ZJNAME>" + f.second.toUtf8() +
               "</ZJNAME></PLANT>";
    return xml + "</plants>";
}

// Songs `first` .. `first + count - 1` of a page, with the paging block.
inline QByteArray songPageXml(int first, int count, int pageCount, int recordCount)
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"utf-8\"?><plants>");
    for (int id = first; id < first + count; ++id) {
        const QByteArray n = QByteArray::number(id);
        xml += "<PLANT><ID>" + n + "</ID><DJNAME>Song " + n + "</DJNAME><PLAYURL>/mp3/" + n +
               ".mp3</PLAYURL><TIME>03:2" + QByteArray::number(id % 10) +
               "</TIME><FILESIZE>8.1M</FILESIZE><UPLOADHY>dj" + n + "</UPLOADHY><HYhomeID>h" + n +
               "</HYhomeID></PLANT>";
    }
    if (pageCount >= 0)
        xml += "<pages><pagecount>" + QByteArray::number(pageCount) + "</pagecount><recordcount>" +
               QByteArray::number(recordCount) + "</recordcount></pages>";
    return xml + "</plants>";
}

inline QByteArray actionXml(const QByteArray& backValue, const QString& backInfo, int zjid = 0)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><CATALOG><ZJID>" + QByteArray::number(zjid) +
           "</ZJID><ZJNAME></ZJNAME><backValue>" + backValue + "</backValue><backInfo>" + backInfo.toUtf8() +
           "</backInfo></CATALOG>";
}

// Answers the next modal dialog of class `className` (or any modal widget)
// from a timer: `answer` gets the dialog.
inline void answerNextModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

} // namespace musictest
