/*
 * Draws and builds the parts that skinned dialogs have in common. The current skin name is turned
 * into a picture path, and paintSkinBand loads that picture and covers its lower part with white.
 * The title row and the captions are built without a parent and pass to the dialog with its
 * layout.
 */
#include "skinnedframe.h"

#include "entity_setting.h"
#include "globals.h"
#include "pushbutton.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

QString skinBandPicture(const QString& skinName)
{
    // For example ":/skin/blue" becomes ":/skin/blue_big", while "pics/thumbnail_a.jpg" becomes
    // "pics/a.jpg" below.
    if (skinName.contains(QLatin1String(":/skin")))
        return skinName + QLatin1String("_big");
    QString picture = skinName;
    picture.remove(QStringLiteral("thumbnail_"));
    return picture;
}

QString currentSkinBandPicture()
{
    return currentSetting ? skinBandPicture(currentSetting->skin_name) : QString();
}

void paintSkinBand(QWidget* dialog, int bandBottom)
{
    const int w = dialog->width();
    const int h = dialog->height();
    QPainter painter(dialog);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xff, 0xff));

    // Path and picture are read afresh on every paint, so a changed skin shows at the next
    // repaint.
    const QString path = currentSkinBandPicture();
    QPixmap picture;
    if (!path.isEmpty()) {
        // The format comes from the content, not from the name.
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        picture = QPixmap::fromImage(reader.read());
    }
    if (!picture.isNull())
        painter.drawPixmap(QRect(6, 6, w - 12, h - 12), picture);
    // The picture was scaled to the whole panel, so only its top strip stays visible: with h = 500
    // it is 488 pixels high and shows from y 6 to 35. This rectangle then starts at 35, is 459
    // high and ends at 494, which is h - 6.
    painter.drawRect(QRect(6, bandBottom, w - 12, h - bandBottom - 6));
}

void useDialogType(QWidget* dialog)
{
    // This replaces any style sheet set on the dialog before.
    dialog->setStyleSheet(QStringLiteral("QWidget { font-size: %1px; }").arg(kDialogTypePixels));
}

QLabel* formCaption(const QString& text, int width)
{
    auto* label = new QLabel(text);
    // Measures with a copy of the font, because the new label does not have the dialog's type yet.
    // A text 60 pixels wide gives a label of 62 at the default width of 50.
    QFont type = label->font();
    type.setPixelSize(kDialogTypePixels);
    label->setFixedWidth(qMax(width, QFontMetrics(type).horizontalAdvance(text) + 2));
    return label;
}

SkinnedTitleRow buildSkinnedTitleRow(QDialog* dialog, const QString& title, int titleHeight,
                                     const QMargins& margins, bool closeTakesFocus)
{
    SkinnedTitleRow row;
    row.title = new QLabel;
    row.logo = new QLabel;
    row.close = new PushButton;
    if (!closeTakesFocus)
        row.close->setFocusPolicy(Qt::NoFocus);

    row.logo->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    row.logo->setFixedSize(16, 16);
    row.logo->setScaledContents(true);

    row.close->setPicName(QStringLiteral(":/sysButton/close"));

    row.title->setFixedHeight(titleHeight);
    row.title->setStyleSheet(QStringLiteral("color:white;"));

    row.layout = new QHBoxLayout;
    row.layout->addWidget(row.logo, 0, Qt::AlignVCenter);
    row.layout->addWidget(row.title, 0, Qt::AlignVCenter);
    row.layout->addStretch();
    row.layout->addWidget(row.close, 0, Qt::AlignTop);
    row.layout->setSpacing(5);
    row.layout->setContentsMargins(margins);

    row.title->setText(title);
    QObject::connect(row.close, &QPushButton::clicked, dialog, &QDialog::close);
    return row;
}
