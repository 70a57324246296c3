#pragma once

#include <QList>

class PlayListModel;

// A play order: decides which row of a play list comes next or before.
class PlayState
{
public:
    explicit PlayState(PlayListModel* model);
    virtual bool next() = 0;
    virtual bool previous() = 0;
    virtual int nextIndex() = 0;
    virtual void resetState();
    virtual void prepare();
    virtual ~PlayState();

protected:
    // Whether the order wraps from one end of the list to the other: the
    // model's isRepeatableList().
    virtual bool repeats() const;

    PlayListModel* m_model; // not owned
};

// The rows in list order.
class NormalPlayState : public PlayState
{
public:
    explicit NormalPlayState(PlayListModel* model);
    bool next() override;
    bool previous() override;
    int nextIndex() override;
};

// The rows in a shuffled order, drawn anew each time the list wraps.
class ShufflePlayState : public PlayState
{
public:
    explicit ShufflePlayState(PlayListModel* model);
    bool next() override;
    bool previous() override;
    int nextIndex() override;
    void resetState() override;
    void prepare() override;

    // The shuffled order of row indexes (the row that was current first).
    QList<int> order() const { return m_shuffledIndexes; }

private:
    int m_shuffledCurrent = 0;
    QList<int> m_shuffledIndexes;
};
