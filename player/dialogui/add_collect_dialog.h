#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

struct CloudAnswer;
class Entity_Folder;
class Entity_Result;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class PushButton;

// A small frameless pop-up listing the member's cloud folders: a click adds one
// song to the folder on the site, and the pop-up hides when the site says yes.
class Add_Collect_Dialog : public QWidget
{
    Q_OBJECT
public:
    explicit Add_Collect_Dialog(QWidget* parent = nullptr);
    ~Add_Collect_Dialog() override;

    // Keeps the song's music id and lists the folders of cloudFolderList.
    void showFolders(QString musicID);
    void addFolderRow(Entity_Folder* folder);

    QListWidget* list() const { return folderList; }
    QString currentFolderId() const { return folderID; }

public slots:
    void onListFolderItemClicked(QListWidgetItem* item);
    void handleAddCollectMusic();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initTitleBar();
    // Adds the song to the folder clicked, through the member's CloudCollection.
    void requestAddCollect();
    void cloudAnswered(const CloudAnswer& answer);

    Entity_Result* result = nullptr;
    QString musicID;
    QString folderID;
    QPoint dragOffset;
    bool dragging = false;
    QHBoxLayout* titleRow = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* logoLabel = nullptr;
    PushButton* closeButton = nullptr;
    QListWidget* folderList = nullptr;
};
