#include "qtfiledialog.h"

#include "playbacklog.h"

#include <QFileDialog>

QtFileDialog::QtFileDialog() = default;

QtFileDialog::~QtFileDialog()
{
    qCDebug(lcPlayback, "QtFileDialog::~QtFileDialog()");
}

QString QtFileDialog::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
}

QString QtFileDialog::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter)
{
    Q_UNUSED(selectedFilter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList QtFileDialog::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString QtFileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}
