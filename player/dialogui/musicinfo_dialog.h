#pragma once

// A small pop-up with one song's cover, title, uploader, duration, size and
// format. It hides itself when its window loses activation.

#include <QString>
#include <QWidget>

class ImageView;
class QLabel;

class Musicinfo_Dialog : public QWidget
{
    Q_OBJECT
public:
    explicit Musicinfo_Dialog(QWidget* parent = nullptr);
    ~Musicinfo_Dialog() override;

    void setMusicInfo(QString title, QString duration, QString uploader, QString size, QString format,
                      QString pictureName);

    ImageView* cover() const { return m_cover; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* uploaderLabel() const { return m_uploader; }
    QLabel* durationLabel() const { return m_duration; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* formatLabel() const { return m_format; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ImageView* m_cover = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_uploader = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_format = nullptr;
};
