#pragma once

#include <QObject>
#include <QString>

// The bridge a site page sees as the window object "api". It only carries the
// page's requests: whoever owns the web view connects the signals it serves to
// its own slots. The five signals with a QString result hand the page the answer
// of the (direct) connected slot; with no receiver the page gets "".
class DuridApi : public QObject
{
    Q_OBJECT
public:
    explicit DuridApi(QObject* parent = nullptr);

signals:
    void addMusicWithFolder(QString musicList);
    void addMusic(QString musicList);
    void addMusicDownload(QString musicList);
    void addMusicSingleDownload(QString musicList);
    void appendMusicToListWidthFolder(QString musicList);
    void appendMusicToList(QString musicList);
    void addRadio(QString radioList);
    void addCollectMusic(QString musicList);
    void addCollectRadio(QString radioList);
    void addGuangZhuAuthor(QString radioList);
    void signal_updateUser(QString json);
    void signal_loginUser(QString json);
    void addCollectMusicZJ(QString json);
    QString signal_loadUser(QString);
    QString signal_loadUserHYpwd(QString);
    QString signal_loadUserVip(QString);
    QString signal_loadUserPCID(QString);
    QString signal_loadUserHomeID(QString);

public slots:
    void os_foo(QString msg);
};
