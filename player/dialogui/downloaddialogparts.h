#pragma once

// The parts the two download dialogs share: the skinned title band, the title
// row, the member panel, the folder box with the remembered download folders,
// and the loading overlay.

#include <QList>
#include <QPointer>
#include <QString>

class AccountItem;
class ImageView;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLightBoxWidget;
class QListWidget;
class QPainter;
class QPushButton;
class QWidget;
class SettingDialog;

namespace DownloadDialogParts
{

// Paints the current skin's picture as a 29-pixel band behind the title row of
// a dialog of the given size (after the dialog base has painted its panel).
void paintSkinBand(QPainter& painter, int width, int height);
// The picture of a skin name: "<name>_big" for a built-in skin (":/skin..."),
// the name without "thumbnail_" for a picture of the user's own.
QString skinBandPicture(const QString& skinName);

// The title row: logo, title, stretch and the close button (returned).
QPushButton* addTitleRow(QBoxLayout* layout, QWidget* dialog, const QString& title);

struct MemberPanel {
    QWidget* panel = nullptr;
    ImageView* avatar = nullptr;
    QLabel* name = nullptr;
    QLabel* vip = nullptr;
    QLabel* djbi = nullptr;
    QLabel* jinbi = nullptr;
    QPushButton* chongDjbi = nullptr;
    QPushButton* buyJinbi = nullptr;
    QPushButton* changeUser = nullptr;
};
// The member panel: `width` x 55, labels of the given widths, `gap` before the
// first button.
MemberPanel makeMemberPanel(int width, int nameWidth, int djbiWidth, int gap);
// Avatar, name, VIP badge and balances of the signed-in member.
void fillMemberPanel(const MemberPanel& panel);

// A green text button of the member panel and the folder row (82 x 25).
QPushButton* makeGreenButton(const QString& text);

// A label showing a picture, at the picture's size.
QLabel* pictureLabel(const QString& picture);
// A label of text with its own style sheet.
QLabel* noteLabel(const QString& text, const QString& style);
// A toast of the popup notifier, when there is one.
void toast(const char* text);

struct FolderBox {
    QComboBox* box = nullptr;
    QListWidget* list = nullptr;
};
// The editable, read-only folder box whose pop-up lists AccountItem rows.
FolderBox makeFolderBox(QWidget* parent);
// Fills the list with the remembered folders (the data root when there are
// none, remembered as folder 1) and answers its rows, whose showAccount and
// removeAccount signals the dialog connects.
QList<AccountItem*> loadFolderList(const FolderBox& folders);
// A row was chosen: the box shows it, download_folder is stored.
void chooseFolder(const FolderBox& folders, const QString& name, const QString& id);
// A row's delete button: the current folder is refused with a toast; another
// one is forgotten and leaves the list.
void forgetFolder(const FolderBox& folders, const QString& name);
// "更改目录": a folder picker; the chosen folder is shown, stored as
// download_folder and remembered.
void pickFolder(const FolderBox& folders, QWidget* parent);

// The loading overlay ("正在从互联网上下载数据 ..."), hidden at start.
QLightBoxWidget* makeLoadingOverlay(QWidget* dialog);

// The category icon "<prefix><n>" for n = 1..13, else "<prefix><fallback>".
QString categoryIcon(const QString& prefix, const QString& tuiJian, int fallback);

// Opens the options dialog over `parent`, closing the one opened before.
void openSettings(QWidget* parent, QPointer<SettingDialog>& previous);

} // namespace DownloadDialogParts
