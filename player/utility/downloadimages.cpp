#include "downloadimages.h"

#include "globals.h"
#include "picturereader.h"
#include "qreplytimeout.h"
#include "siterequest.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

DownloadImages::DownloadImages() : QObject(nullptr) {}

DownloadImages::~DownloadImages()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (file) {
        file->close();
        file->remove(); // an unfinished picture is not kept
        delete file;
    }
}

void DownloadImages::get(const QUrl& url, const QString& filePath)
{
    if (reply || file)
        return; // one fetch at a time
    failed = false;
    file = new QFile(filePath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        file = nullptr;
        return;
    }
    if (!networkManager) {
        failed = true;
        file->close();
        file->remove();
        delete file;
        file = nullptr;
        emit finishedErrorNotic();
        return;
    }

    reply = networkManager->get(QNetworkRequest(url));
    new QReplyTimeout(reply, siteReplyTimeoutMs());
    limitReplySize(reply, siteReplyLimit(SiteReply::Picture));
    connect(reply, &QNetworkReply::finished, this, &DownloadImages::httpFinished);
    connect(reply, &QNetworkReply::readyRead, this, &DownloadImages::httpReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &DownloadImages::httpError);
}

void DownloadImages::httpReadyRead()
{
    if (file && reply)
        file->write(reply->readAll());
}

void DownloadImages::httpFinished()
{
    if (failed || !reply)
        return;
    if (file)
        file->write(reply->readAll());
    // A connection that closed before the announced length arrived can end
    // without an error: such a picture is cut off.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (file && length.isValid() && file->size() < length.toLongLong()) {
        httpError(QNetworkReply::RemoteHostClosedError);
        return;
    }
    if (file) {
        file->flush();
        file->close();
        // A picture that declares a size too large to decode is unreadable:
        // it is not kept, as a failed fetch is not.
        if (pictureFileTooLarge(file->fileName())) {
            failed = true;
            file->remove();
            endFetch();
            emit finishedErrorNotic();
            return;
        }
    }
    endFetch();
    emit finishedNotic();
}

void DownloadImages::httpError(QNetworkReply::NetworkError)
{
    if (failed || !reply)
        return;
    failed = true;
    if (file) {
        // What arrived is an error page or a part of the picture: it is not
        // kept, so the next paint fetches the picture again.
        file->close();
        file->remove();
    }
    endFetch();
    emit finishedErrorNotic();
}

void DownloadImages::endFetch()
{
    reply->disconnect(this);
    reply->deleteLater();
    reply = nullptr;
    delete file;
    file = nullptr;
}
