/*
 * Serves the station rows in two forms: string lists for a run of rows, made by handing texts() a
 * small reader function, and single values by role through data(). Both read the same items, so
 * what add() appends shows up in either form. The row storage comes from the base class.
 */
#include "radiomodel.h"

#include "radiomanager.h"

namespace
{
const QString kLikeSuffix = QStringLiteral("人喜欢");
} // namespace

RadioModel::RadioModel(QString name, RadioManager* parent) : PaintedRows<RadioItem>(name, parent) {}

void RadioModel::rowsRemoved(bool single)
{
    // The station that takes the place of a removed one is current and selected.
    if (single && m_currentItem) {
        m_currentItem->setSelected(true);
        rowsChanged(m_currentIndex, m_currentIndex);
    }
}

QStringList RadioModel::getNames(int first, int n) const
{
    return texts(first, n, [](const RadioItem* it) { return it->name(); });
}

QStringList RadioModel::getLikeTexts(int first, int n) const
{
    return texts(first, n, [](const RadioItem* it) { return it->likeCount() + kLikeSuffix; });
}

QStringList RadioModel::getImageUrls(int first, int n) const
{
    return texts(first, n, [](const RadioItem* it) { return it->imageUrl(); });
}

QVariant RadioModel::data(const QModelIndex& index, int role) const
{
    // Turns away an invalid index, a row past the end and an index with a parent, so at() below
    // gets a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const RadioItem* it = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return it->name();
    case IdRole:
        return it->id();
    case ImageUrlRole:
        return it->imageUrl();
    case LikeCountRole:
        return it->likeCount();
    case SelectedRole:
        return it->isSelected();
    case HoveredRole:
        return it->isHovered();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RadioModel::roleNames() const
{
    // Starting from the base names keeps the standard ones, such as "display", beside the five
    // added here.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "stationId");
    names.insert(ImageUrlRole, "imageUrl");
    names.insert(LikeCountRole, "likeCount");
    names.insert(SelectedRole, "selected");
    names.insert(HoveredRole, "hovered");
    return names;
}

void RadioModel::add(RadioItem* item)
{
    add(QList<RadioItem*>{item});
}

void RadioModel::add(QList<RadioItem*> items)
{
    append(items, false, [this](RadioItem* it) { emit itemAdded(it); });
}
