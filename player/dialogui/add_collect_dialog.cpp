/*
 * Drives a small pop-up from folder list to request to answer. showFolders() keeps the music id
 * and fills the list; a click reads the folder id back from the row's label and asks the shared
 * CloudCollection to add the song; the answer returns later by signal and hides the pop-up if it
 * was a yes. showFolders() has to come before a click, since the request uses the id it kept. The
 * pop-up also hides when it loses the activation, and can be dragged by its surface.
 */
#include "add_collect_dialog.h"

#include "cloudcollection.h"
#include "entity_folder.h"
#include "entity_result.h"
#include "globals.h"
#include "pushbutton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

Add_Collect_Dialog::Add_Collect_Dialog(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::ToolTip)
{
    // The pop-up filters its own events, which is how eventFilter() learns of its deactivation.
    installEventFilter(this);
    resize(200, 400);
    initTitleBar();

    folderList = new QListWidget;
    folderList->setFixedSize(180, 350);
    connect(folderList, &QListWidget::itemClicked, this, &Add_Collect_Dialog::onListFolderItemClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(titleRow);
    layout->addWidget(folderList, 1, Qt::AlignTop);
    layout->addStretch();

    // CloudCollection is shared, so answers to other requesters arrive here too; cloudAnswered()
    // sorts them out.
    connect(CloudCollection::instance(), &CloudCollection::answered, this,
            &Add_Collect_Dialog::cloudAnswered);
}

Add_Collect_Dialog::~Add_Collect_Dialog()
{
    delete result;
}

void Add_Collect_Dialog::initTitleBar()
{
    titleLabel = new QLabel;
    logoLabel = new QLabel;
    closeButton = new PushButton;
    logoLabel->setPixmap(QPixmap(QStringLiteral(":/sysButton/logo_header")));
    logoLabel->setFixedSize(16, 16);
    logoLabel->setScaledContents(true);
    closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    titleLabel->setFixedHeight(30);
    titleLabel->setStyleSheet(QStringLiteral("color:white;"));
    titleRow = new QHBoxLayout;
    titleRow->addWidget(logoLabel, 0, Qt::AlignVCenter);
    titleRow->addWidget(titleLabel, 0, Qt::AlignVCenter);
    titleRow->addStretch();
    titleRow->addWidget(closeButton, 0, Qt::AlignTop);
    titleRow->setSpacing(5);
    titleRow->setContentsMargins(10, 0, 5, 0);
    titleLabel->setText(QStringLiteral("添加列表"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
}

void Add_Collect_Dialog::showFolders(QString id)
{
    musicID = id;
    // Cleared before the check, so that without folders the list is empty instead of showing the
    // rows of an earlier call.
    folderList->clear();
    if (!cloudFolderList || cloudFolderList->isEmpty())
        return;
    for (Entity_Folder* folder : qAsConst(*cloudFolderList))
        addFolderRow(folder);
    // Each row counts 25 pixels, the label's height, plus 60 spare: three folders give 135. This
    // replaces the height set in the constructor.
    folderList->setFixedHeight(cloudFolderList->size() * 25 + 60);
    folderList->setStyleSheet(QStringLiteral("QListView{background-color:transparent;border:none;}"));
}

void Add_Collect_Dialog::addFolderRow(Entity_Folder* folder)
{
    if (!folder)
        return;
    auto* row = new QWidget;
    auto* label = new QLabel(folder->folder_name, row);
    label->setObjectName(QStringLiteral("lblFolderName"));
    // The id rides on the label as a property; the click handler finds the label by its object
    // name, so both names must match there.
    label->setProperty("FolderID", folder->id);
    label->setFixedSize(240, 25);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(label);
    row->setFixedWidth(290);
    row->setStyleSheet(QStringLiteral("background-color:transparent;"));
    auto* item = new QListWidgetItem(folderList);
    item->setSizeHint(row->sizeHint());
    folderList->setItemWidget(item, row);
}

void Add_Collect_Dialog::onListFolderItemClicked(QListWidgetItem* item)
{
    QWidget* row = item ? folderList->itemWidget(item) : nullptr;
    auto* label = row ? row->findChild<QLabel*>(QStringLiteral("lblFolderName")) : nullptr;
    if (!label)
        return;
    folderID = label->property("FolderID").toString();
    requestAddCollect();
}

void Add_Collect_Dialog::requestAddCollect()
{
    // Only the latest click's answer is kept.
    CloudCollection::instance()->addSongs(this, folderID.toInt(), musicID);
}

void Add_Collect_Dialog::cloudAnswered(const CloudAnswer& answer)
{
    if (answer.requester != this || answer.kind != CloudAnswer::Add)
        return;
    // The pop-up owns the last answer and frees it before keeping the next. No reply leaves a null
    // result, which handleAddCollectMusic() treats like a refusal: the pop-up stays open for
    // another click.
    delete result;
    result = answer.replied ? new Entity_Result(answer.reply) : nullptr;
    handleAddCollectMusic();
}

void Add_Collect_Dialog::handleAddCollectMusic()
{
    if (result && result->backValue == QLatin1String("1"))
        hide();
}

bool Add_Collect_Dialog::eventFilter(QObject* object, QEvent* event)
{
    if (object == this && event->type() == QEvent::WindowDeactivate)
        hide();
    // False lets the event go on to its normal handling, even after hiding.
    return false;
}

void Add_Collect_Dialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = true;
    // Keeps the distance from the window's corner to the cursor. Pressed at (500, 300) with the
    // window at (400, 250) it is (100, 50), so a move to (520, 310) puts the window at (420, 260).
    dragOffset = event->globalPos() - pos();
}

void Add_Collect_Dialog::mouseReleaseEvent(QMouseEvent*)
{
    dragging = false;
}

void Add_Collect_Dialog::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPos() - dragOffset);
}

void Add_Collect_Dialog::paintEvent(QPaintEvent*)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(0, 0, width(), height());
    QPainter painter(this);
    QColor grey(QStringLiteral("grey"));
    grey.setAlpha(255);
    painter.setPen(grey);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
