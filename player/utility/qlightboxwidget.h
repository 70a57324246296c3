#pragma once

// A dark, almost opaque cover laid over a page while it loads. It keeps the
// size of the page it covers and stays above the page's other children: a
// child added to the page puts the cover back on top (hidden until it is shown
// again).
//
//     auto* cover = new QLightBoxWidget(page);
//     cover->show();   // covers the whole page
//     ...
//     cover->hide();

#include <QPixmap>
#include <QWidget>

class QLightBoxWidget : public QWidget
{
    Q_OBJECT
public:
    // `parent` must not be null; with followTopLevel the cover attaches to the
    // parent's top-level ancestor instead.
    explicit QLightBoxWidget(QWidget* parent, bool followTopLevel = false);
    ~QLightBoxWidget() override;

    // A picture of the whole covered widget.
    QPixmap snapshotParent();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refit();

    bool m_refitting = false;
    QPixmap m_parentSnapshot;
};
