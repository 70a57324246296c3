#pragma once

#include <QPixmap>
#include <QWidget>

// A widget that shows one picture, centred, and takes its size.
class PixmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PixmapWidget(QWidget* parent = nullptr);

    virtual void setPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};
