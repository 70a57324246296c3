/*
 * Answers each kind of file question with a QFileDialog built on the stack and set up for that
 * question. The shared run() centres it, blocks until the user answers and returns the chosen
 * paths. Callers wanting one path take the first, which is an empty string after a cancel.
 */
#include "qtfiledialog.h"

#include "desktopcentre.h"
#include "playbacklog.h"

#include <QFileDialog>

namespace
{

// Runs the dialog where every dialog of the program opens; the chosen paths,
// or none when it is cancelled.
QStringList run(QFileDialog& dialog, QString* selectedFilter = nullptr)
{
    // The filter goes both ways: a non-empty one is preselected here, and the user's choice is
    // written back only on acceptance, so a cancel leaves the caller's string as it was.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    centreOnDesktop(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

} // namespace

QtFileDialog::QtFileDialog() = default;

QtFileDialog::~QtFileDialog()
{
    qCDebug(lcPlayback, "QtFileDialog::~QtFileDialog()");
}

QString QtFileDialog::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    QFileDialog dialog(parent, caption, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // value(0) gives an empty string for the empty list of a cancelled dialog, where indexing
    // would be out of range.
    return run(dialog).value(0);
}

QString QtFileDialog::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter)
{
    // The filter choice is neither preselected nor reported back here, unlike in openFileNames()
    // and saveFileName().
    Q_UNUSED(selectedFilter);
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog).value(0);
}

QStringList QtFileDialog::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter, QString* selectedFilter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return run(dialog, selectedFilter);
}

QString QtFileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter, QString* selectedFilter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    // The file mode stays at Qt's default, AnyFile, so a name that does not exist yet can be
    // entered.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return run(dialog, selectedFilter).value(0);
}
