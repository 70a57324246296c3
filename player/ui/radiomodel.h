#pragma once

#include <QObject>
#include <QString>

class RadioManager;

// Stand-in for the station model until the real one lands: no stations.
class RadioModel : public QObject
{
    Q_OBJECT
public:
    RadioModel(QString name, RadioManager* parent);

    QString name() const { return m_name; }
    int currentIndex() const { return m_current; }

private:
    QString m_name;
    int m_current = 0;
};
