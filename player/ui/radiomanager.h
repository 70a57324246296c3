#pragma once

#include "paintedlistmanager.h"
#include "radiomodel.h"

#include <QList>

class Entity_Radio;

// The one owner of the station models. The radio page creates it, hands it the
// stored or fetched stations with readPlayLists(list) and works on the selected
// model; the painted station list follows selectedPlayListChanged. The first,
// empty model made by the constructor stays the current one.
//
// GUI thread only. A second instance ends the program.
class RadioManager : public PaintedListManagerOf<RadioManager, RadioModel>
{
    Q_OBJECT
public:
    explicit RadioManager(QObject* parent);

signals:
    void currentPlayListChanged(RadioModel* current, RadioModel* previous);
    void selectedPlayListChanged(RadioModel* selected, RadioModel* previous);

public slots:
    void readPlayLists();
    void readPlayLists(QList<Entity_Radio*>* list);
    void writePlayLists();
    void sortSelection(int mode);
    void sort(int mode);
};
