#pragma once

#include <QWidget>

class FoldersModel;
class QMenu;

// Stand-in for the painted list of the local lists until the real one lands:
// the same constructor, signals and slots, an empty area with its context menu.
class FolderListView : public QWidget
{
    Q_OBJECT
public:
    explicit FolderListView(QWidget* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    void setModel(FoldersModel* model, FoldersModel* previous = nullptr);
    FoldersModel* model() const { return m_model; }

signals:
    void selectionChanged();
    void positionChanged(int first, int count);

public slots:
    void scroll(int) {}

private:
    QMenu* m_menu;
    FoldersModel* m_model = nullptr;
};
