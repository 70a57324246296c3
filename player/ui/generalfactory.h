#pragma once

#include <QString>
#include <QtPlugin>

class QDialog;
class QObject;
class QTranslator;
class QWidget;

// What a general plug-in tells about itself.
struct GeneralProperties {
    QString name;      // shown to the user
    QString shortName; // names the plug-in in "General/enabled_plugins"
    bool hasAbout = false;
    bool hasSettings = false;
    bool visibilityControl = false;
};

// The factory of a general plug-in, provided by a plug-in of the "General" folder.
class GeneralFactory
{
public:
    virtual ~GeneralFactory() {}
    virtual const GeneralProperties properties() const = 0;
    // The plug-in's working object.
    virtual QObject* create(QObject* parent) = 0;
    // Its settings dialog; null when it has none.
    virtual QDialog* createConfigDialog(QWidget* parent) = 0;
    virtual void showAbout(QWidget* parent) = 0;
    // Its translation, installed into the application; null when it has none.
    virtual QTranslator* createTranslator(QObject* parent) = 0;
};

Q_DECLARE_INTERFACE(GeneralFactory, "GeneralFactory/1.0")
