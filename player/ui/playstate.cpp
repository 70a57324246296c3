/*
 * Moves the current row of a play list forward or back, either in list order or in a shuffled one.
 * Both orders step through the model's setCurrent(), and its isRepeatableList() decides at each
 * end whether to wrap or stop. nextIndex() gives the coming row without moving the model. The
 * shuffled order stores row numbers and a position among them, so it has to be drawn again with
 * prepare() after rows are added or removed.
 */
#include "playstate.h"

#include "playlistmodel.h"

PlayState::PlayState(PlayListModel* model) : m_model(model) {}

PlayState::~PlayState() = default;

void PlayState::resetState() {}

void PlayState::prepare() {}

bool PlayState::repeats() const
{
    return m_model->isRepeatableList();
}

NormalPlayState::NormalPlayState(PlayListModel* model) : PlayState(model) {}

bool NormalPlayState::next()
{
    const int n = m_model->count();
    if (n <= 0)
        return false;
    // playOrderIndex() also serves when no row is current. If row 2 of 5 was taken out while
    // playing it gives 1, the row above, and the step goes to row 2, which is the song that moved
    // up into the gap.
    const int cur = m_model->playOrderIndex();
    if (cur == n - 1)
        return repeats() ? m_model->setCurrent(0) : false;
    return m_model->setCurrent(cur + 1);
}

bool NormalPlayState::previous()
{
    const int n = m_model->count();
    if (n <= 0)
        return false;
    const int cur = m_model->currentIndex();
    if (cur < 0) {
        // No row is current: the row above the one that was. The one that
        // was stood at the top: as from the top row, the last row when the
        // list wraps, else none.
        const int above = m_model->playOrderIndex();
        if (above >= 0 && above < n)
            return m_model->setCurrent(above);
        return repeats() ? m_model->setCurrent(n - 1) : false;
    }
    if (cur <= 0 && !repeats())
        return false;
    // From row 0 of a repeating list this asks for row -1; when the model refuses it, the last
    // line wraps to row n - 1.
    if (m_model->setCurrent(cur - 1))
        return true;
    return repeats() ? m_model->setCurrent(n - 1) : false;
}

// Follows the same rules as next() but returns the row, with -1 for no next row.
int NormalPlayState::nextIndex()
{
    const int n = m_model->count();
    if (n == 0)
        return -1;
    const int cur = m_model->playOrderIndex();
    if (cur == n - 1)
        return repeats() ? 0 : -1;
    return cur + 1;
}

ShufflePlayState::ShufflePlayState(PlayListModel* model) : PlayState(model)
{
    prepare();
}

// An empty order counts as used up, so the next step either stops or, when the list repeats, calls
// prepare().
void ShufflePlayState::resetState()
{
    m_shuffledIndexes.clear();
    m_shuffledCurrent = 0;
}

void ShufflePlayState::prepare()
{
    resetState();
    const int n = m_model->count();
    // The row that plays leads the order; while none is current (the one
    // that played was taken out) every row is still to come.
    const int cur = m_model->currentIndex();
    for (int i = 0; i < n; ++i) {
        if (i != cur)
            m_shuffledIndexes.append(i);
    }
    // The current row was left out above and goes in front afterwards: with four rows and row 2
    // current, 0, 1 and 3 are mixed to, say, 3, 0, 1 and the order becomes 2, 3, 0, 1. With
    // nothing to mix the loop does not run, so there is no modulo by zero.
    for (int i = 0; i < m_shuffledIndexes.size(); ++i) {
        const int r = int(PlayListModel::nextRandom() % quint32(m_shuffledIndexes.size()));
        m_shuffledIndexes.swapItemsAt(i, r);
    }
    m_shuffledIndexes.prepend(cur);
}

bool ShufflePlayState::next()
{
    if (m_model->count() <= 0)
        return false;
    if (m_shuffledCurrent >= m_shuffledIndexes.size() - 1) {
        if (!repeats())
            return false;
        prepare();
    } else {
        m_shuffledCurrent = (m_shuffledCurrent + 1) % m_shuffledIndexes.size();
    }
    return m_model->setCurrent(m_shuffledIndexes.at(m_shuffledCurrent));
}

bool ShufflePlayState::previous()
{
    const int n = m_model->count();
    if (n <= 0)
        return false;
    if (m_shuffledCurrent <= 0) {
        if (!repeats())
            return false;
        prepare();
        m_shuffledCurrent = m_shuffledIndexes.size() - 1;
    }
    if (n > 1)
        m_shuffledCurrent--;
    m_model->setCurrent(m_shuffledIndexes.at(m_shuffledCurrent));
    return true;
}

// At the end of a repeating list the new order is drawn here already, so that the row announced is
// the one next() then moves to. In an order of one row the modulo brings position 1 back to 0, and
// the same row follows itself.
int ShufflePlayState::nextIndex()
{
    if (m_model->count() == 0)
        return -1;
    if (m_shuffledCurrent >= m_shuffledIndexes.size() - 1) {
        if (!repeats())
            return -1;
        prepare();
    }
    return m_shuffledIndexes.at((m_shuffledCurrent + 1) % m_shuffledIndexes.size());
}
