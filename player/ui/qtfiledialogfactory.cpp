/*
 * Creates the built-in dialog and describes it to whoever lists the available dialogs.
 */
#include "qtfiledialogfactory.h"

#include "playbacklog.h"
#include "qtfiledialog.h"

FileDialog* QtFileDialogFactory::create()
{
    qCDebug(lcPlayback, "QtFileDialogFactory::create()");
    // No pointer is kept here, so the object's lifetime is the caller's concern.
    return new QtFileDialog;
}

const FileDialogProperties QtFileDialogFactory::properties() const
{
    FileDialogProperties properties;
    // Matches showAbout(), which does nothing.
    properties.hasAbout = false;
    properties.name = tr("Qt File Dialog");
    properties.shortName = QStringLiteral("qt_dialog");
    properties.modal = true;
    return properties;
}

void QtFileDialogFactory::showAbout(QWidget* parent)
{
    Q_UNUSED(parent);
}

QTranslator* QtFileDialogFactory::createTranslator(QObject* parent)
{
    Q_UNUSED(parent);
    return nullptr;
}
