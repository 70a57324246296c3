// Pictures of the web portal: the light grey block behind the web view, seen
// while a page loads and around pages narrower than the portal.
#include "picgen.h"

#include <QLinearGradient>

namespace
{

// A soft grey from top to bottom, with a faint lighter line along the top edge.
void paintGreyBlock(QPainter& p, const QRect& r, const QString& state)
{
    Q_UNUSED(state)
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(242, 243, 245));
    g.setColorAt(1, QColor(228, 230, 233));
    p.fillRect(r, g);
    p.setPen(QColor(250, 251, 252));
    p.drawLine(r.topLeft(), r.topRight());
}

} // namespace

void drawPortalPictures(PictureSink& sink)
{
    QList<PictureEntry> t;
    t << PictureEntry{QStringLiteral("sysButton/grey_block"), QSize(64, 64), {}, paintGreyBlock};
    sink.addTable(t);
}
