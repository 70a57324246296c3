#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class ImageView;
class PlayListItem;
class QLabel;
class QTimer;

// The small card beside a song of the song list: the uploader's picture, the
// song's name, uploader, play time, size and format. A click on the picture
// hides the card and reports the uploader.
class Popup_MusicDetail_Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Popup_MusicDetail_Widget(QWidget* parent = nullptr);

    // Fills, places and shows the card (at the next turn of the event loop).
    void showSong(PlayListItem* item, QPoint globalPos);
    // Stops a pending show, forgets the song and hides the card.
    void dismiss();
    QString songUrl() const { return m_songUrl; }
    bool isPending() const;

    // Where the card goes for a pointer point: 15 right and 10 below it, or
    // one card width to the left when it would pass the available area's right end.
    static QPoint placement(const QPoint& globalPos, int width, const QRect& available);

    // The labels, for the tests.
    QString titleText() const;
    QString uploaderText() const;
    QString durationText() const;
    QString sizeText() const;
    QString formatText() const;
    QString coverPath() const;
    ImageView* cover() const { return m_cover; }

signals:
    void signal_ClickAuthor(QString homeID, QString uploadName);

public slots:
    void bntUserImage_Click();
    void loadCover();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_showTimer = nullptr;
    QString m_songUrl;
    bool m_siteSong = false; // the song shown is the site's: its uploader has a page
    ImageView* m_cover = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_uploader = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_format = nullptr;
};
