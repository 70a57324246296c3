#pragma once

#include "paintedlistmodel.h"
#include "radioitem.h"

#include <QList>
#include <QString>
#include <QStringList>

class RadioManager;

// The stations of the radio page in display order, with a current station, the
// selection and hover marks of the painted list, a play queue and a stop item.
// Owns its items.
//
// Its item-model face has one column: the name for Qt::DisplayRole, the other
// keys under their roles.
class RadioModel : public PaintedRows<RadioItem>
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ImageUrlRole, LikeCountRole, SelectedRole, HoveredRole };

    RadioModel(QString name, RadioManager* parent);

    RadioItem* currentItem() const { return m_currentItem; }
    using PaintedRows<RadioItem>::setCurrent;

    // Texts of rows first .. first + n - 1 (stopping at the end of the list):
    // names, "<count>人喜欢" texts and picture addresses.
    QStringList getNames(int first, int n) const;
    QStringList getLikeTexts(int first, int n) const;
    QStringList getImageUrls(int first, int n) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    using PaintedListModel::add;

signals:
    void itemAdded(RadioItem* item);

public slots:
    void add(RadioItem* item);
    void add(QList<RadioItem*> items);

private:
    void rowsRemoved(bool single) override;
};
