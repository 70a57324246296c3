/*
 * Declares a factory that is also a QObject, so code holding the plain object can reach the
 * interface with qobject_cast.
 */
#pragma once

#include "filedialogfactory.h"

#include <QObject>

// Makes the built-in file dialog.
class QtFileDialogFactory : public QObject, public FileDialogFactory
{
    Q_OBJECT
    Q_INTERFACES(FileDialogFactory)
public:
    FileDialog* create() override;
    const FileDialogProperties properties() const override;
    void showAbout(QWidget* parent) override;
    QTranslator* createTranslator(QObject* parent) override;
};
