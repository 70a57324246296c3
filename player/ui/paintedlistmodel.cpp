/*
 * Holds what the painted lists share whatever their row type: the name, the marked row, the
 * shuffle numbers and the default slots. The PaintedRows template does the row work and calls back
 * here to dispose of song rows, draw random numbers and report changed rows.
 */
#include "paintedlistmodel.h"

#include "paintedlistmanager.h"
#include "playlistitem.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace
{
QRandomGenerator& listRandom()
{
    static QRandomGenerator generator;
    return generator;
}
} // namespace

void disposeRow(PlayListItem* row)
{
    switch (row->flag()) {
    case PlayListItem::FREE:
        delete row;
        break;
    case PlayListItem::EDITING:
        row->setFlag(PlayListItem::SCHEDULED_FOR_DELETION); // its tag editor deletes it
        break;
    default:
        break;
    }
}

PaintedListModel::PaintedListModel(const QString& name, QObject* parent)
    : QAbstractListModel(parent), m_name(name)
{
    // Restarts the sequence for every list, not just this one; two models made within the same
    // second start it from the same point.
    listRandom().seed(quint32(QDateTime::currentSecsSinceEpoch()));
}

quint32 PaintedListModel::nextRandom()
{
    return listRandom().generate();
}

int PaintedListModel::markedRow() const
{
    // The cast gives null when the parent is no manager; the current row then counts as marked.
    const auto* manager = qobject_cast<const PaintedListManager*>(parent());
    if (manager && !manager->marksCurrentRowOf(this))
        return -1;
    return currentIndex();
}

void PaintedListModel::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(name);
}

int PaintedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

void PaintedListModel::add(const QString& path)
{
    Q_UNUSED(path)
}

void PaintedListModel::add(const QStringList& paths)
{
    for (const QString& path : paths)
        add(path);
}

void PaintedListModel::showDetails(QWidget* parent)
{
    Q_UNUSED(parent)
}

void PaintedListModel::prepareForShufflePlaying(bool yes)
{
    Q_UNUSED(yes)
}

void PaintedListModel::prepareForRepeatablePlaying(bool yes)
{
    m_repeatable = yes;
}

void PaintedListModel::removeInvalidItems() {}

void PaintedListModel::removeDuplicates() {}

void PaintedListModel::preparePlayState() {}

void PaintedListModel::doCurrentVisibleRequest()
{
    emit currentChanged();
    emit listChanged();
}

void PaintedListModel::rowsChanged(int first, int last)
{
    // Marking all rows of an empty list passes 0 and -1, and a missing current row passes -1
    // twice; both stop here.
    if (first < 0 || last < first || last >= count())
        return;
    emit dataChanged(index(first), index(last));
}
