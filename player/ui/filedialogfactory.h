#pragma once

#include <QString>
#include <QtPlugin>

class FileDialog;
class QObject;
class QTranslator;
class QWidget;

// What a file-dialog implementation tells about itself.
struct FileDialogProperties {
    bool hasAbout = false;
    QString name;      // shown to the user
    QString shortName; // the value stored under "FileDialog"
    bool modal = true; // answers at once, within the caller's call
};

// The factory of a file-dialog implementation; built in, or provided by a
// plug-in of the "FileDialogs" folder.
class FileDialogFactory
{
public:
    virtual ~FileDialogFactory() {}
    virtual FileDialog* create() = 0;
    virtual const FileDialogProperties properties() const = 0;
    virtual void showAbout(QWidget* parent) = 0;
    virtual QTranslator* createTranslator(QObject* parent) = 0;
};

Q_DECLARE_INTERFACE(FileDialogFactory, "FileDialogFactory/1.0")
