#pragma once

// The look shared by the skinned dialogs (sign-in, registration, comment, share,
// about box, list name): a band across the top of the white panel showing the
// user's current picture skin, under a title row with the logo, a white title
// and a close button.
//
//     MyDialog::MyDialog(QWidget* parent) : DropShadowDialog(parent)
//     {
//         resize(400, 337);
//         SkinnedTitleRow row = buildSkinnedTitleRow(this, QStringLiteral("关于"), 25,
//                                                    QMargins(10, 0, 5, 0), true);
//         ...
//     }
//     void MyDialog::paintEvent(QPaintEvent* event)
//     {
//         DropShadowDialog::paintEvent(event);
//         paintSkinBand(this);
//     }

#include <QMargins>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QWidget;
class PushButton;

// The band picture for a skin name: a compiled-in skin ":/skin/..." gives its
// "_big" picture; a user picture's thumbnail path gives the full picture beside
// it (the thumbnail name without "thumbnail_"). Any other text is taken as it is.
QString skinBandPicture(const QString& skinName);

// The band picture of the current skin of the settings mirror (empty when the
// mirror is missing).
QString currentSkinBandPicture();

// The lower edge of the band, the same in every skinned dialog but the options
// dialog, whose tabs stand in the band.
constexpr int kSkinBandBottom = 35;

// Paints the band of the current skin and the white body under it over the
// panel that DropShadowDialog::paintEvent painted: the picture scaled into
// (6, 6, w - 12, h - 12), then white from y `bandBottom` down to 6 pixels above
// the bottom. A missing picture leaves the band white.
void paintSkinBand(QWidget* dialog, int bandBottom = kSkinBandBottom);

// The size of type the skinned dialogs are laid out for. Their sizes are
// fixed, so their texts are set at this size whatever the desktop's font
// (a larger desktop font would push the content past the frame).
constexpr int kDialogTypePixels = 12;
void useDialogType(QWidget* dialog);

// A form caption of the dialogs: fixed at `width`, or wider when the text needs
// it in the dialogs' type (a caption is never cut).
QLabel* formCaption(const QString& text, int width = 50);

struct SkinnedTitleRow {
    QHBoxLayout* layout = nullptr;
    QLabel* title = nullptr;
    QLabel* logo = nullptr;
    PushButton* close = nullptr;
};

// Builds the title row: the 16 x 16 logo, the white title (fixed height
// `titleHeight`), a stretch and the close button, spacing 5 and the given
// margins. The close button closes `dialog`; it takes the keyboard focus only
// when `closeTakesFocus`.
SkinnedTitleRow buildSkinnedTitleRow(QDialog* dialog, const QString& title, int titleHeight,
                                     const QMargins& margins, bool closeTakesFocus);
