#pragma once

// A clickable picture label. It shows a compiled-in or local picture at once,
// or fetches a picture from the site (an address containing "http://",
// "https://" or "www."), shows it when it arrives and keeps a copy in the
// picture cache folder under the file name of the address. The circular form
// cuts every picture to a disc (member avatars).
//
//     auto* avatar = new ImageView(true, this);
//     avatar->setImage(":/sysButton/user", 40, 40);
//     connect(avatar, &ImageView::signal_click, this, &Bar::showMember);

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class ImageView : public QLabel
{
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(bool circular, QWidget* parent = nullptr);
    ~ImageView() override;

    // Fixes the label to width x height and shows the picture at `path`.
    void setImage(const QString& path, int width, int height);
    QString path() const { return m_path; }
    bool isCircular() const { return m_circular; }

    // Whether `path` is fetched from the network.
    static bool isRemote(const QString& path);
    // The name under which a fetched picture is cached: the file name of the
    // address's path; empty when there is none that is safe to use as a file
    // name (empty, "." or "..", or holding a path separator).
    static QString cacheFileName(const QString& address);
    // The picture cut to a disc of radius 60 around its centre.
    static QPixmap cutToCircle(const QPixmap& picture);

signals:
    void signal_click();

public slots:
    void slot_netwManagerFinished(QNetworkReply* reply);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void init();
    void saveToCache(const QImage& image, const QString& address) const;

    bool m_circular = false;
    QString m_path;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_latestReply = nullptr; // the request whose picture is to be shown
};
