/*
 * Declares the FileDialog implementation that asks through Qt's own dialogs. The four overrides
 * are protected, so callers holding this type reach them through the base class.
 */
#pragma once

#include "filedialog.h"
#include "filedialogfactory.h"

#include <QObject>

// The built-in file dialog over the toolkit's standard dialogs.
class QtFileDialog : public FileDialog
{
    Q_OBJECT
public:
    QtFileDialog();
    ~QtFileDialog() override;

protected:
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    // Leaves `selectedFilter` untouched, whatever the user picks.
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter) override;
    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter, QString* selectedFilter) override;
    // Returns the chosen path only; creating or writing the file is left to the caller.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         QString* selectedFilter) override;
};
