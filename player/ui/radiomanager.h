#pragma once

#include <QObject>

class RadioModel;

// Stand-in for the radio manager until the real one lands: one empty model.
class RadioManager : public QObject
{
    Q_OBJECT
public:
    explicit RadioManager(QObject* parent);
    ~RadioManager() override;

    static RadioManager* instance();
    RadioModel* selectedPlayList() const { return m_model; }

signals:
    void selectedPlayListChanged(RadioModel* selected, RadioModel* previous);

private:
    RadioModel* m_model;
};
