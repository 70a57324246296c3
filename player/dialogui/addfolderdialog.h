#pragma once

#include "dropshadowdialog.h"

#include <QString>

// Stand-in for the list name dialog until the real one lands: the same
// constructor, operation and signal; it closes without asking anything.
class AddfolderDialog : public DropShadowDialog
{
    Q_OBJECT
public:
    explicit AddfolderDialog(QWidget* parent = nullptr);

    void setRenameTarget(QString folderId, QString oldName);

signals:
    void bntOKclicked(QString id, QString name, QString mode);
};
