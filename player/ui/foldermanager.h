#pragma once

#include <QObject>

class FoldersModel;

// Stand-in for the local lists manager until the real one lands: one empty model.
class FolderManager : public QObject
{
    Q_OBJECT
public:
    explicit FolderManager(QObject* parent);
    ~FolderManager() override;

    static FolderManager* instance();
    FoldersModel* selectedPlayList() const { return m_model; }
    FoldersModel* currentPlayList() const { return m_model; }

public slots:
    void clearSelectionAndCurrent();

private:
    FoldersModel* m_model;
};
