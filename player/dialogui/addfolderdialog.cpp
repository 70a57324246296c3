/*
 * Asks for one name and hands it on. A caller may first call setRenameTarget(), and the old name
 * given there also decides the mode. addFolder() passes the typed text to refusal(): a reason is
 * shown as a toast and the dialog stays open, while an accepted name is emitted with the id and
 * the mode before the dialog closes. The database is only read here, to look for a name already in
 * use.
 */
#include "addfolderdialog.h"

#include "entity_setting.h"
#include "globals.h"
#include "localdatabase.h"
#include "popupwidget.h"
#include "pushbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

AddfolderDialog::AddfolderDialog(QWidget* parent) : DropShadowDialog(parent)
{
    resize(370, 275);
    // Creates titleRow, which the outer layout below takes in.
    initTitleBar();

    lblName = new QLabel(QStringLiteral("列表名称："));
    nameEdit = new QLineEdit;
    nameGrid = new QGridLayout;
    nameGrid->addWidget(lblName, 0, 0);
    nameGrid->addWidget(nameEdit, 0, 1);
    nameGrid->setHorizontalSpacing(5);
    nameGrid->setVerticalSpacing(10);
    nameGrid->setContentsMargins(20, 0, 20, 0);

    bntOK = new QPushButton(QStringLiteral("确定"));
    bntOK->setFixedSize(82, 25);
    bntOK->setObjectName(QStringLiteral("loginGreenButton"));
    connect(bntOK, &QPushButton::clicked, this, &AddfolderDialog::addFolder);
    bntExit = new QPushButton(QStringLiteral("退出"));
    bntExit->setFixedSize(82, 25);
    bntExit->setObjectName(QStringLiteral("loginGreenButton"));
    connect(bntExit, &QPushButton::clicked, this, &QWidget::hide);
    buttonRow = new QHBoxLayout;
    buttonRow->addWidget(bntOK);
    buttonRow->addSpacing(5);
    buttonRow->addWidget(bntExit);
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(20, 0, 10, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addStretch();
    layout->addLayout(nameGrid);
    layout->addSpacing(30);
    layout->addLayout(buttonRow);
    layout->addStretch();
    layout->setSpacing(0);
    layout->setContentsMargins(6, 6, 6, 6);
}

AddfolderDialog::~AddfolderDialog() = default;

void AddfolderDialog::initTitleBar()
{
    lblTitle = new QLabel;
    lblLogo = new QLabel;
    btnClose = new PushButton;
    lblLogo->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    lblLogo->setFixedSize(16, 16);
    lblLogo->setScaledContents(true);
    btnClose->setPicName(QStringLiteral(":/sysButton/close"));
    lblTitle->setFixedHeight(30);
    lblTitle->setStyleSheet(QStringLiteral("color:white;"));
    titleRow = new QHBoxLayout;
    titleRow->addWidget(lblLogo, 0, Qt::AlignVCenter);
    titleRow->addWidget(lblTitle, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titleRow->addWidget(btnClose, 0, Qt::AlignTop);
    titleRow->setSpacing(5);
    titleRow->setContentsMargins(10, 0, 5, 0);
    lblTitle->setText(QStringLiteral("添加列表"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void AddfolderDialog::setRenameTarget(const QString& id, const QString& name)
{
    // An empty old name leaves the dialog in add mode, yet the id is still kept and emitted.
    folderID = id;
    oldName = name;
    nameEdit->setText(oldName);
}

QString AddfolderDialog::refusal(const QString& name, int leftTab, bool renameMode)
{
    if (name.isEmpty())
        return QStringLiteral("请输入名称。");
    // On this tab only the reserved default name is refused; the database look-up below is not
    // reached. The empty string means accepted.
    if (leftTab == 1)
        return name == QStringLiteral("默认歌单") ? QStringLiteral("请输入名称不能为默认歌单。") : QString();
    // Renaming skips the look-up, because a name left unchanged is already stored and would be
    // refused as a duplicate of itself.
    if (!renameMode && findFolderIdByName(database, name) > 0)
        return QStringLiteral("输入的名称已经存在，请重新输入。");
    return QString();
}

void AddfolderDialog::addFolder()
{
    const QString name = nameEdit->text();
    const QString refused = refusal(name, currentLeftTab, isRenameMode());
    if (!refused.isEmpty()) {
        // The toast is optional, the refusal is not: without a notifier the name is still turned
        // down.
        if (popupNotifier)
            popupNotifier->showToast(refused);
        return;
    }
    emit bntOKclicked(folderID, name, isRenameMode() ? QStringLiteral("update") : QStringLiteral("add"));
    close();
}

QString AddfolderDialog::bandPicture(const QString& skinName)
{
    QString picture = skinName;
    // Built-in skins have a larger picture beside them: ":/skin/skin_3" becomes
    // ":/skin/skin_3_big". For other skins the stored path names a thumbnail, and dropping the
    // prefix leads to the full picture: "thumbnail_a.png" becomes "a.png".
    if (picture.contains(QLatin1String(":/skin")))
        return picture + QStringLiteral("_big");
    return picture.remove(QStringLiteral("thumbnail_"));
}

void AddfolderDialog::paintEvent(QPaintEvent* event)
{
    DropShadowDialog::paintEvent(event);
    const QString picture = bandPicture(currentSetting ? currentSetting->skin_name : QString());
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    QPixmap band;
    if (!picture.isEmpty())
        band.load(picture);
    if (!band.isNull())
        painter.drawPixmap(QRect(6, 6, width() - 12, height() - 12), band);
    // Drawn after the band, so that the band shows only in the 29 pixels from y 6 to 35. At a
    // height of 275 the white panel is 234 high and ends at 269, level with the band's lower edge.
    painter.drawRect(6, 35, width() - 12, height() - 41);
}
