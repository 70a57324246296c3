#pragma once

#include <QList>
#include <QMap>
#include <QString>

class GeneralFactory;
class QObject;
class QWidget;

// The general plug-ins of the "General" folder: loaded once, one working
// object made of every enabled factory.
class General
{
public:
    static void create(QObject* parent);
    static QList<GeneralFactory*> factories();
    static QString file(GeneralFactory* factory);
    static bool isEnabled(GeneralFactory* factory);
    static void setEnabled(GeneralFactory* factory, bool enable = true);
    static void showSettings(GeneralFactory* factory, QWidget* parent);

private:
    static void checkFactories();

    static QList<GeneralFactory*>* m_factories;
    static QMap<GeneralFactory*, QString> m_files;
    static QMap<GeneralFactory*, QObject*>* m_generals;
    static QObject* m_parent;
};
