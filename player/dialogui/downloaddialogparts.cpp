/*
 * Makes and serves the widgets that the download dialogs are assembled from. The make functions
 * return plain structs of widget pointers, which the dialog keeps and passes back to the functions
 * that fill or act on them; Qt parents, not the structs, own the widgets. The folder functions
 * keep three places in step: the combo box, the download_folder setting and the folder table in
 * the database. Member and setting data come from globals that may be null, and are tested before
 * use.
 */
#include "downloaddialogparts.h"
#include "desktopcentre.h"

#include "accountitem.h"
#include "entity_folder.h"
#include "entity_setting.h"
#include "entity_user.h"
#include "filedialog.h"
#include "globals.h"
#include "imageview.h"
#include "localdatabase.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "qlightboxwidget.h"
#include "settingdialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPainter>
#include <QPushButton>

namespace DownloadDialogParts
{

// Built-in skins get a suffix, so ":/skin/3" becomes ":/skin/3_big"; other names lose their
// thumbnail mark, so "thumbnail_blue.jpg" becomes "blue.jpg".
QString skinBandPicture(const QString& skinName)
{
    if (skinName.contains(QLatin1String(":/skin")))
        return QStringLiteral("%0_big").arg(skinName);
    QString name = skinName;
    return name.remove(QStringLiteral("thumbnail_"));
}

void paintSkinBand(QPainter& painter, int width, int height)
{
    const QString skin = currentSetting ? currentSetting->skin_name : QString();
    const QPixmap picture(skinBandPicture(skin));
    const QRect band(6, 6, width - 12, height - 12);
    painter.setPen(Qt::NoPen);
    if (picture.isNull())
        painter.fillRect(band, QColor(24, 96, 104)); // the title stays readable without a skin
    else
        painter.drawPixmap(band, picture);
    // White covers the picture from y = 35 down, leaving a 29-pixel strip for the title. At 500 by
    // 400 the band is 488 by 388 from (6, 6) and the white 488 by 359 from (6, 35); both end at y
    // = 394.
    painter.fillRect(QRect(6, 35, width - 12, height - 41), Qt::white);
}

// The close button is returned unconnected; the caller decides what a click does.
QPushButton* addTitleRow(QBoxLayout* layout, QWidget* dialog, const QString& title)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(10, 0, 5, 0);
    auto* logo = new QLabel(dialog);
    logo->setFixedSize(16, 16);
    logo->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    logo->setScaledContents(true);
    auto* text = new QLabel(title, dialog);
    text->setFixedHeight(25);
    text->setStyleSheet(QStringLiteral("color:white;"));
    auto* close = new PushButton(dialog);
    close->setPicName(QStringLiteral(":/sysButton/close"));
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(row);
    return close;
}

// Has no parent until it is added to a widget's layout; the same holds for the two label makers
// below.
QPushButton* makeGreenButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("loginGreenButton"));
    button->setFixedSize(82, 25);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* pictureLabel(const QString& picture)
{
    auto* label = new QLabel;
    const QPixmap pixmap(picture);
    label->setPixmap(pixmap);
    // A missing picture has size 0 by 0, and fixing the label to that would make it vanish from
    // the layout.
    if (!pixmap.isNull())
        label->setFixedSize(pixmap.size());
    return label;
}

QLabel* noteLabel(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}

void toast(const char* text)
{
    if (popupNotifier)
        popupNotifier->showToast(QString::fromUtf8(text));
}

// The labels stay empty until fillMemberPanel() runs. After `gap` the buttons need 3 * 82 + 2 * 2
// = 250 pixels, so the caller has to choose `width`, `nameWidth` and `djbiWidth` to leave room for
// them.
MemberPanel makeMemberPanel(int width, int nameWidth, int djbiWidth, int gap)
{
    MemberPanel m;
    m.panel = new QWidget;
    m.panel->setFixedSize(width, 55);
    // Without a selector this colour also reaches the child widgets, so the labels blend into the
    // panel.
    m.panel->setStyleSheet(QStringLiteral("background-color:#daede7;"));
    auto* row = new QHBoxLayout(m.panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The spacings between the parts are the ones added here, no more.
    row->setSpacing(0);
    row->addSpacing(2);
    m.avatar = new ImageView;
    m.avatar->setImage(QStringLiteral(":/sysButton/user"), 50, 50);
    row->addWidget(m.avatar, 0, Qt::AlignLeft);
    row->addSpacing(2);

    auto* nameColumn = new QVBoxLayout;
    nameColumn->addSpacing(10);
    m.name = new QLabel;
    m.name->setFixedWidth(nameWidth);
    nameColumn->addWidget(m.name, 0, Qt::AlignTop);
    nameColumn->addSpacing(5);
    m.vip = new QLabel;
    const QPixmap vip(QStringLiteral(":/sysButton/vip_button"));
    m.vip->setPixmap(vip);
    if (!vip.isNull())
        m.vip->setFixedSize(vip.size());
    nameColumn->addWidget(m.vip, 0, Qt::AlignTop);
    nameColumn->addStretch();
    row->addLayout(nameColumn);
    row->addSpacing(2);

    auto* coinColumn = new QVBoxLayout;
    coinColumn->addSpacing(10);
    m.djbi = new QLabel;
    m.djbi->setFixedWidth(djbiWidth);
    coinColumn->addWidget(m.djbi, 0, Qt::AlignTop);
    coinColumn->addSpacing(5);
    m.jinbi = new QLabel;
    coinColumn->addWidget(m.jinbi, 0, Qt::AlignTop);
    coinColumn->addStretch();
    row->addLayout(coinColumn);

    m.chongDjbi = makeGreenButton(QStringLiteral("充DJ币升VIP"));
    m.buyJinbi = makeGreenButton(QStringLiteral("购买金币"));
    m.changeUser = makeGreenButton(QStringLiteral("更换用户"));
    row->addSpacing(gap);
    row->addWidget(m.chongDjbi, 0, Qt::AlignLeft);
    row->addSpacing(2);
    row->addWidget(m.buyJinbi, 0, Qt::AlignLeft);
    row->addSpacing(2);
    row->addWidget(m.changeUser, 0, Qt::AlignLeft);
    row->addStretch();
    return m;
}

void fillMemberPanel(const MemberPanel& m)
{
    if (!currentUser)
        return;
    const QString picture = currentUser->homeImg;
    if (!picture.isEmpty()) {
        // The cache is searched by file name alone: "a/face.jpg" is looked for as "face.jpg" in
        // imageCacheDir. If it is not there, the member's own path is used.
        const QString cached = QStringLiteral("%0/%1").arg(imageCacheDir, QFileInfo(picture).fileName());
        m.avatar->setImage(QFileInfo::exists(cached) ? cached : picture, 50, 50);
    }
    m.name->setText(currentUser->HYname);
    m.vip->setVisible(currentUser->HYVIP == QLatin1String("1"));
    m.djbi->setText(QStringLiteral("DJ币：%0").arg(currentUser->DJbi));
    m.jinbi->setText(QStringLiteral("金币：%0").arg(currentUser->JinBi));
}

FolderBox makeFolderBox(QWidget* parent)
{
    FolderBox f;
    f.box = new QComboBox(parent);
    // Editable but read-only: code can show a path that is not in the list, while the user cannot
    // type one.
    f.box->setEditable(true);
    f.box->lineEdit()->setReadOnly(true);
    f.box->setFixedSize(250, 25);
    f.list = new QListWidget(parent);
    // Qt requires the combo to take the list widget's model before the list becomes its view;
    // otherwise the two would not share their rows.
    f.box->setModel(f.list->model());
    f.box->setView(f.list);
    return f;
}

// The returned rows belong to the list widget and die at its next clear(), so callers may connect
// to them but not delete them. If the folder list cannot be had, the result is empty.
QList<AccountItem*> loadFolderList(const FolderBox& f)
{
    QList<AccountItem*> rows;
    QList<Entity_Folder*>* folders = readZuvFolderList(database);
    // An empty table is seeded with the data root, stored and also appended here, so the first
    // start already shows one row.
    if (folders && folders->isEmpty()) {
        auto* root = new Entity_Folder;
        root->id = 1;
        root->folder_name = dataRootDir;
        insertZuvFolder(database, root);
        folders->append(root);
    }
    f.list->clear();
    if (folders) {
        for (Entity_Folder* folder : qAsConst(*folders)) {
            auto* row = new AccountItem;
            row->setAccount(folder->folder_name, QString::number(folder->id));
            rows << row;
            auto* item = new QListWidgetItem(f.list);
            // A row widget does not size its item, so the item takes the size of the box, 250 by
            // 25.
            item->setSizeHint(f.box->size());
            f.list->setItemWidget(item, row);
        }
        qDeleteAll(*folders);
        delete folders;
    }
    return rows;
}

// The setting is changed in memory and in the database together. The popup is closed by hand
// because the choice comes from a row widget's signal, not from the combo's own selection.
void chooseFolder(const FolderBox& f, const QString& name, const QString& id)
{
    f.box->setEditText(name);
    f.box->setProperty("id", id);
    if (currentSetting) {
        currentSetting->download_folder = f.box->currentText();
        updateSettingText(database, QStringLiteral("download_folder"), currentSetting->download_folder);
    }
    f.box->hidePopup();
}

void forgetFolder(const FolderBox& f, const QString& name)
{
    // The folder in use is refused before anything is touched, and the popup stays open.
    if (currentSetting && name == currentSetting->download_folder) {
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("不能刪除当前目录."));
        return;
    }
    for (int row = 0; row < f.list->count(); ++row) {
        auto* entry = qobject_cast<AccountItem*>(f.list->itemWidget(f.list->item(row)));
        if (entry && entry->accountName() == name) {
            deleteZuvFolder(database, name);
            // takeItem() hands the item to the caller, hence the delete. The search stops there,
            // since the later rows have moved up by one.
            delete f.list->takeItem(row);
            break;
        }
    }
    f.box->hidePopup();
}

void pickFolder(const FolderBox& f, QWidget* parent)
{
    QFileDialog picker(parent, QStringLiteral(" 请选择文件夹"), FileDialog::startFolder());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly, true);
    centreOnDesktop(&picker);
    // Cancelling leaves the box, the setting and the database as they were.
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    const QString path = picker.selectedFiles().first();
    if (path.isEmpty())
        return;
    f.box->setEditText(path);
    QString folder = f.box->currentText();
    // "/music/" is stored as "/music", while a lone "/" is kept because cutting it would leave an
    // empty path.
    if (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    if (currentSetting) {
        currentSetting->download_folder = folder;
        updateSettingText(database, QStringLiteral("download_folder"), folder);
    }
    Entity_Folder remembered;
    remembered.folder_name = path;
    insertZuvFolder(database, &remembered);
}

QLightBoxWidget* makeLoadingOverlay(QWidget* dialog)
{
    auto* overlay = new QLightBoxWidget(dialog);
    auto* title = new QLabel(QStringLiteral("Plumo 娱乐网"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: white"));
    auto* animation = new QLabel;
    // The label is the movie's parent, so the animation is freed together with the overlay.
    auto* movie = new QMovie(QStringLiteral(":/dialogui/loader"), QByteArray(), animation);
    animation->setMovie(movie);
    movie->start();
    auto* text = new QLabel(QStringLiteral("正在从互联网上下载数据 \n请稍后..."));
    text->setStyleSheet(QStringLiteral("color: white;font-size: 14px; font-weight: bold;"));
    auto* grid = new QGridLayout(overlay);
    // The stretches in rows 0 and 4 and columns 0 and 3 share the spare room, which keeps the
    // texts and animation centred at whatever size the overlay gets.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->addWidget(title, 1, 1);
    grid->addWidget(animation, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(3, 1);
    grid->addWidget(text, 2, 1, 1, 2);
    grid->setRowStretch(4, 1);
    overlay->hide();
    return overlay;
}

// Accepts 1 to 13: "7" gives prefix + "7", while "0", "14" and text that is no number (toInt()
// yields 0) give the fallback.
QString categoryIcon(const QString& prefix, const QString& tuiJian, int fallback)
{
    const int n = tuiJian.toInt();
    return prefix + QString::number(n >= 1 && n <= 13 ? n : fallback);
}

// `previous` is the caller's own pointer, so a dialog still open from an earlier call is found and
// closed first. exec() returns when the new one closes, and deletion on close then clears the
// pointer.
void openSettings(QWidget* parent, QPointer<SettingDialog>& previous)
{
    if (previous)
        previous->close();
    previous = new SettingDialog(parent);
    previous->setAttribute(Qt::WA_DeleteOnClose);
    centreOnDesktop(previous);
    previous->exec();
}

} // namespace DownloadDialogParts
