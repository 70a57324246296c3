/*
 * Lets the user pick a picture skin, a colour skin or a transparency and reports the choice by
 * signal. Tiles are inserted in the order of the lists read from the database, so a row number
 * indexes the list behind it. The "customize" tile instead takes a file, saves two scaled copies
 * in backgroundDir, records them as a new skin and announces the thumbnail. selectedName and
 * selectedPath hold the last picture tile chosen, and deletion works on them. ignoreSelection
 * mutes choices during construction; m_pickingFile keeps the chooser visible while a nested window
 * has the activation.
 */
#include "changeskin_dialog.h"
#include "desktopcentre.h"

#include "entity_setting.h"
#include "filedialog.h"
#include "globals.h"
#include "localdatabase.h"
#include "mainwidget.h"
#include "picturereader.h"
#include "popupwidget.h"
#include "pushbutton.h"
#include "windowtranslucency.h"

#include <QCryptographicHash>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPrefs, "plumo.prefs")

namespace
{

const QSize kPageSize(333, 143);
const int kFullWidth = 1280;
const int kThumbnailWidth = 69;
const char* const kMark = ":/dialogui/skin_selected";
const char* const kFallbackSkin = ":/skin/skin_3";

// The largest picture file read.
const qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// A tile's picture: resources as they are, files through the picture reader.
QPixmap tilePixmap(const QString& path)
{
    if (path.startsWith(QLatin1String(":/")))
        return QPixmap(path);
    return readPixmap(path);
}

// QSaveFile puts the picture in place only on commit(), so a failure on the way leaves an earlier
// file of that name untouched.
bool saveScaled(const QImage& image, int maxWidth, const QString& path)
{
    const QSize target = ChangeSkin_Dialog::scaledTarget(image.size(), maxWidth);
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A picture saved to a device needs its format named; the ending of the path gives it.
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    if (!scaled.save(&file, format.constData())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

// ---- decisions ---------------------------------------------------------------

QSize ChangeSkin_Dialog::scaledTarget(const QSize& size, int maxWidth)
{
    // Pictures are shrunk, never enlarged. With a limit of 1280, 2560 x 1600 gets the factor 0.5
    // and becomes 1280 x 800, while 800 x 600 stays as it is. Fractions are cut off.
    float factor = 1.0f;
    if (size.width() > maxWidth)
        factor = float(maxWidth) / float(size.width());
    return QSize(int(double(size.width()) * double(factor)), int(double(size.height()) * double(factor)));
}

QString ChangeSkin_Dialog::tilePicture(const QString& skinName, const QString& skinPath)
{
    // Own pictures and the add tile are shown from their path directly; other skins have a small
    // version beside them, ":/skin/skin_3_small" for ":/skin/skin_3".
    if (skinName.contains(QLatin1String("local_")) || skinName == QLatin1String("customize"))
        return skinPath;
    return skinPath + QStringLiteral("_small");
}

ChangeSkin_Dialog::OwnPicture ChangeSkin_Dialog::ownPicturePaths(const QString& folder,
                                                                 const QString& sourceName,
                                                                 const QByteArray& content)
{
    const QString suffix = QFileInfo(sourceName).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    // The name comes from the content, so picking the same picture again under the same kind of
    // ending leads to the same two files. "Photo.JPEG" gives "own_", 16 hex digits and ".jpg";
    // endings other than jpg and jpeg give ".png". The thumbnail differs from the full picture by
    // its prefix alone, which lets one path be derived from the other.
    const QString name =
        QStringLiteral("own_") +
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().left(16)) +
        (jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
    return OwnPicture{folder + QLatin1Char('/') + name, folder + QStringLiteral("/thumbnail_") + name};
}

bool ChangeSkin_Dialog::copyOwnPicture(const QString& source, const QString& folder, OwnPicture* copies)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureBytes)
        return false;
    // Asking for one byte more than the limit exposes a file that is longer than the size it
    // reported above; without the extra byte it would be cut short unnoticed.
    const QByteArray bytes = file.read(kMaxPictureBytes + 1);
    file.close();
    if (bytes.size() > kMaxPictureBytes)
        return false;
    // Decoded before the folder is made, so an unreadable file leaves nothing behind.
    const QImage image = readPicture(bytes);
    if (image.isNull())
        return false;
    const OwnPicture paths = ownPicturePaths(folder, QFileInfo(source).fileName(), bytes);
    if (!QDir().mkpath(folder))
        return false;
    if (!saveScaled(image, kFullWidth, paths.full) || !saveScaled(image, kThumbnailWidth, paths.thumbnail))
        return false;
    if (copies)
        *copies = paths;
    return true;
}

QString ChangeSkin_Dialog::ownSkinName(const QDateTime& now, const QStringList& taken)
{
    // Moves on second by second until the name is free: if the one ending in 10:00:59 is taken,
    // 10:01:00 is tried. The "local_" prefix is what tilePicture() and the deletion recognise own
    // pictures by.
    QDateTime at = now;
    for (;;) {
        const QString name = QStringLiteral("local_") + at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!taken.contains(name))
            return name;
        at = at.addSecs(1);
    }
}

bool ChangeSkin_Dialog::isInFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // Only files directly in the folder count, not those in its subfolders. Canonical paths
    // resolve links and "..", but are empty for a missing folder, so two missing folders would
    // compare equal; the exists() test rules that out.
    const QString dir = QFileInfo(path).absolutePath();
    return QDir(dir).canonicalPath() == QDir(folder).canonicalPath() && QDir(folder).exists();
}

// ---- construction ------------------------------------------------------------

QListWidget* ChangeSkin_Dialog::tileList(const QSize& iconSize, int spacing)
{
    auto* list = new QListWidget;
    list->setIconSize(iconSize);
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setSpacing(spacing);
    list->setAutoScroll(false);
    list->setContentsMargins(0, 0, 0, 0);
    list->setStyleSheet(QStringLiteral("background-color:transparent; border:0; margin-top:5px;"));
    return list;
}

ChangeSkin_Dialog::ChangeSkin_Dialog(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // Laid out for a 12-pixel font.
    setStyleSheet(QStringLiteral("QWidget { font-size: 12px; }"));
    setAttribute(Qt::WA_TranslucentBackground);
    keepPictureWindowShape(this, QStringLiteral(":/dialogui/changeskin_bg"));
    // Each opener builds a new chooser and closes the one before.
    setAttribute(Qt::WA_DeleteOnClose);
    markedItem = nullptr;
    // Filling the lists can change the current row, which would otherwise be taken for a choice.
    // The flag is lifted at the end of the constructor.
    ignoreSelection = true;
    installEventFilter(this);
    resize(353, 252);

    // Page buttons.
    bntPic = new PushButton;
    bntPic->setPicName(QStringLiteral(":/dialogui/bnt_skin_1"));
    bntPic->setSelected(true);
    bntColor = new PushButton;
    bntColor->setPicName(QStringLiteral(":/dialogui/bnt_skin_2"));
    bntColor->setSelected(false);
    bntNetworkPic = new PushButton(this);
    bntNetworkPic->setPicName(QStringLiteral(":/dialogui/bnt_skin_1"));
    bntNetworkPic->setSelected(false);
    bntNetworkPic->hide();
    connect(bntPic, &QPushButton::clicked, this, &ChangeSkin_Dialog::bntPic_Click);
    connect(bntNetworkPic, &QPushButton::clicked, this, &ChangeSkin_Dialog::bntNetworkPic_Click);
    connect(bntColor, &QPushButton::clicked, this, &ChangeSkin_Dialog::bntColor_Click);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 20, 0, 0);
    buttonRow->addWidget(bntPic, 0, Qt::AlignLeft);
    buttonRow->addSpacing(5);
    buttonRow->addWidget(bntColor, 0, Qt::AlignLeft);
    buttonRow->addStretch();

    // Pages.
    picList = tileList(QSize(69, 41), 5);
    networkPicList = tileList(QSize(69, 41), 5);
    colorList = tileList(QSize(21, 21), 2);
    pageStack = new QStackedWidget(this);
    pageStack->addWidget(picList);
    pageStack->addWidget(networkPicList);
    pageStack->addWidget(colorList);
    for (QWidget* w : {static_cast<QWidget*>(picList), static_cast<QWidget*>(networkPicList),
                       static_cast<QWidget*>(colorList), static_cast<QWidget*>(pageStack)})
        w->setFixedSize(kPageSize);
    auto* middleRow = new QHBoxLayout;
    // 20 + 333 is the chooser's whole width: no margin is left on the right.
    middleRow->setContentsMargins(20, 0, 0, 0);
    middleRow->addWidget(pageStack);

    picList->setMaximumWidth(347);
    picList->setContextMenuPolicy(Qt::CustomContextMenu);
    loadPictureList();

    // No wider than the page stack that shows it (its scroll bars are off).
    colorList->setFixedWidth(kPageSize.width());
    colorList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colorList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colorSkinList = readColorSkinList(database);
    for (int i = 0; i < colorSkinList->size(); ++i) {
        auto* tile = new QListWidgetItem;
        tile->setIcon(QIcon(QPixmap(colorSkinList->at(i)->skin_name + QStringLiteral("_big"))));
        tile->setText(QString());
        tile->setSizeHint(QSize(21, 21));
        colorList->insertItem(i, tile);
    }
    colorList->setCurrentIndex(QModelIndex());

    // Transparency.
    skinSlider = new QSlider(Qt::Horizontal);
    skinSlider->setFixedSize(233, 26);
    skinSlider->setObjectName(QStringLiteral("skinSlider"));
    skinSlider->setMaximum(50);
    skinSlider->setMinimum(0);
    // Set before the signal is connected, so that opening the chooser does not report a
    // transparency change. The settings must be loaded by now, as they are read without a null
    // check.
    skinSlider->setValue(currentSetting->opacity);
    connect(skinSlider, &QSlider::valueChanged, this, &ChangeSkin_Dialog::prgbarOpacy_ValueChanged);
    opacityLabel = new QLabel(QStringLiteral("%0%").arg(skinSlider->value()));
    auto* bottomRow = new QHBoxLayout;
    bottomRow->setContentsMargins(20, 0, 20, 0);
    bottomRow->addWidget(new QLabel(QStringLiteral("透明度：")), 0, Qt::AlignLeft);
    bottomRow->addWidget(skinSlider, 0, Qt::AlignLeft);
    bottomRow->addWidget(opacityLabel, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttonRow);
    layout->addLayout(middleRow);
    layout->addLayout(bottomRow);
    layout->addStretch();
    setLayout(layout);

    connect(colorList, &QListWidget::currentRowChanged, this, &ChangeSkin_Dialog::selectedSkinColor);
    ignoreSelection = false;
}

ChangeSkin_Dialog::~ChangeSkin_Dialog()
{
    // The chooser owns both lists and the skins in them; either pointer may still be null.
    for (QList<Entity_Skin*>* list : {skinList, colorSkinList}) {
        if (list) {
            qDeleteAll(*list);
            delete list;
        }
    }
}

void ChangeSkin_Dialog::loadPictureList()
{
    // Without this a second call would connect the slots twice. It also keeps clear() from
    // reporting row changes to the chooser.
    disconnect(picList, nullptr, this, nullptr);
    picList->clear();
    // clear() has deleted the tile this pointed to.
    markedItem = nullptr;
    connect(picList, &QListWidget::currentRowChanged, this, &ChangeSkin_Dialog::selectedSkin);
    connect(picList, &QWidget::customContextMenuRequested, this,
            &ChangeSkin_Dialog::on_picList_customContextMenuRequested);

    const QString current = currentSetting->skin_name;
    if (skinList) {
        qDeleteAll(*skinList);
        delete skinList;
    }
    skinList = readSkinList(database);
    for (int i = 0; i < skinList->size(); ++i) {
        const Entity_Skin* skin = skinList->at(i);
        auto* tile = new QListWidgetItem;
        // The settings keep the path of a picture skin in skin_name, so it is compared with the
        // path and not with the name.
        if (skin->skin_path == current) {
            tile->setIcon(QIcon(QPixmap(QString::fromLatin1(kMark))));
            markedItem = tile;
        }
        // The picture goes into the background because the icon is needed for the mark, which lies
        // on top.
        tile->setBackground(QBrush(tilePixmap(tilePicture(skin->skin_name, skin->skin_path))));
        tile->setSizeHint(QSize(69, 41));
        picList->insertItem(i, tile);
    }
    // No tile is current until one is clicked: a list without a current tile
    // would make its first one current when it takes the focus, which would
    // choose that skin.
    picList->setCurrentIndex(QModelIndex());
}

// ---- choices -----------------------------------------------------------------

void ChangeSkin_Dialog::selectedSkin(int row)
{
    // The row is -1 when the list loses its current tile.
    if (ignoreSelection || row < 0 || row >= skinList->size())
        return;
    selectedName = skinList->at(row)->skin_name;
    selectedPath = skinList->at(row)->skin_path;
    if (selectedName == QLatin1String("customize")) {
        addOwnPicture();
        // The add tile stays ready for the next click: the list's current tile
        // goes back to the marked one.
        const QSignalBlocker block(picList);
        // markedItem is null once a picture has been added, which leaves no tile current. The
        // blocker keeps this change from coming back here as a new choice.
        picList->setCurrentItem(markedItem, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // Stored before the signal goes out, so that a directly connected receiver finds the
    // transparency up to date.
    currentSetting->opacity = skinSlider->value();
    if (markedItem)
        markedItem->setIcon(QIcon());
    markedItem = picList->item(row);
    markedItem->setIcon(QIcon(QPixmap(QString::fromLatin1(kMark))));
    emit skinClicked(selectedPath);
}

void ChangeSkin_Dialog::addOwnPicture()
{
    QFileDialog dialog(this, tr("Open Image"), FileDialog::startFolder(), tr("Image Files(*.jpg *.png)"));
    centreOnDesktop(&dialog);
    // The file dialog takes the activation, and without the flag eventFilter() would hide the
    // chooser behind it.
    m_pickingFile = true;
    const int result = dialog.exec();
    m_pickingFile = false;
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    addOwnPictureFile(dialog.selectedFiles().first());
}

bool ChangeSkin_Dialog::addOwnPictureFile(const QString& file)
{
    OwnPicture copies;
    if (!copyOwnPicture(file, backgroundDir, &copies)) {
        qCWarning(lcPrefs) << "own skin picture not usable:" << QFileInfo(file).fileName();
        if (popupNotifier)
            popupNotifier->showToast(QStringLiteral("无法读取该图片，请选择其他图片。"));
        return false;
    }
    QStringList names;
    // Read afresh, because skinList does not hold pictures added since this chooser was filled,
    // and their names must count as taken.
    QList<Entity_Skin*>* rows = readSkinList(database);
    for (const Entity_Skin* row : *rows)
        names << row->skin_name;
    qDeleteAll(*rows);
    delete rows;
    // The thumbnail's path is what the database and the signal carry; the full picture is found
    // from it by dropping the prefix.
    insertSkin(database, ownSkinName(QDateTime::currentDateTime(), names), copies.thumbnail);
    // The new picture is the skin now; its tile comes with the next chooser.
    if (markedItem) {
        markedItem->setIcon(QIcon());
        markedItem = nullptr;
    }
    emit skinClicked(copies.thumbnail);
    return true;
}

void ChangeSkin_Dialog::selectedSkinColor(int row)
{
    if (ignoreSelection || row < 0 || row >= colorSkinList->size())
        return;
    currentSetting->opacity = skinSlider->value();
    emit skinColorClicked(colorSkinList->at(row)->skin_name);
}

void ChangeSkin_Dialog::prgbarOpacy_ValueChanged()
{
    const int value = skinSlider->value();
    opacityLabel->setText(QStringLiteral("%0%").arg(value));
    // The value is only announced here; currentSetting gets it when a skin is chosen.
    emit skinOpacity(value);
}

void ChangeSkin_Dialog::on_picList_customContextMenuRequested(QPoint pos)
{
    qCDebug(lcPrefs) << "e:on_picList_customContextMenuRequested";
    // The menu entry acts on the picture tile last chosen; the position only has to lie on a tile.
    // Built-in skins do not carry the prefix and get no menu.
    if (!selectedName.contains(QLatin1String("local_")) || !picList->itemAt(pos))
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Delete"));
    connect(remove, &QAction::triggered, this, &ChangeSkin_Dialog::deleteSeedSlot);
    m_pickingFile = true; // the menu takes the activation for a moment
    menu.exec(QCursor::pos());
    m_pickingFile = false;
}

void ChangeSkin_Dialog::deleteSeedSlot()
{
    if (selectedName.isEmpty() || selectedName == QLatin1String("customize") ||
        !selectedName.contains(QLatin1String("local_")))
        return;
    deleteSkin(database, selectedName);
    // If the deleted skin is in use, the built-in one is announced before the files go, so a
    // directly connected receiver can switch while they still exist.
    if (currentSetting->skin_name == selectedPath)
        emit skinClicked(QString::fromLatin1(kFallbackSkin));
    // Only the chooser's own copies are removed, never a file elsewhere.
    const QString full = MainWidget::backgroundForSkin(selectedPath);
    // Takes both copies, the full picture and the thumbnail, each checked on its own.
    for (const QString& path : {full, selectedPath}) {
        if (QFile::exists(path) && isInFolder(path, backgroundDir))
            QFile::remove(path);
    }
    // Closing also frees the chooser, through WA_DeleteOnClose, so its tiles and lists are not
    // updated after the deletion.
    close();
}

// ---- pages -------------------------------------------------------------------

void ChangeSkin_Dialog::showPage(int page)
{
    bntPic->setSelected(page == 0);
    bntNetworkPic->setSelected(page == 1);
    bntColor->setSelected(page == 2);
    // Page numbers follow the order in which the constructor added the lists to the stack: 0
    // pictures, 1 network pictures, 2 colours.
    pageStack->setCurrentIndex(page);
}

void ChangeSkin_Dialog::bntPic_Click()
{
    showPage(0);
}

void ChangeSkin_Dialog::bntNetworkPic_Click()
{
    showPage(1);
}

void ChangeSkin_Dialog::bntColor_Click()
{
    showPage(2);
}

// ---- events ------------------------------------------------------------------

bool ChangeSkin_Dialog::eventFilter(QObject* watched, QEvent* event)
{
    // The chooser goes away when the user turns to another window, except while its own file
    // dialog or menu is open. hide() does not free it, unlike close().
    if (watched == this && event->type() == QEvent::WindowDeactivate && !m_pickingFile)
        hide();
    return QWidget::eventFilter(watched, event);
}

void ChangeSkin_Dialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        qCDebug(lcPrefs) << "RightButton";
    QWidget::mousePressEvent(event);
}

void ChangeSkin_Dialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(1, 1, width() - 2, height() - 2),
                       QPixmap(QStringLiteral(":/dialogui/changeskin_bg")));
}
