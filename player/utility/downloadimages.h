#pragma once

// Fetches one picture into one local file through the shared networkManager and
// reports finishedNotic() or finishedErrorNotic(). GUI thread only. The owner
// deletes the object. A reply larger than a picture may be, or a picture that
// declares a size too large to decode (see picturereader.h), is a failed fetch:
// the file is removed and finishedErrorNotic() comes.

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

class QFile;

class DownloadImages : public QObject
{
    Q_OBJECT
public:
    DownloadImages();
    ~DownloadImages() override;

    // Opens the file (emptied or created) and starts the GET; when the file cannot
    // be opened nothing happens and no signal comes.
    void get(const QUrl& url, const QString& filePath);

signals:
    void finishedNotic();
    void finishedErrorNotic();

private slots:
    void httpFinished();
    void httpReadyRead();
    void httpError(QNetworkReply::NetworkError code);

private:
    void endFetch();

    QNetworkReply* reply = nullptr;
    QFile* file = nullptr;
    bool failed = false;
};
