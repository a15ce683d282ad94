// The translation table model.
#include "translation/CTransModel.h"

#include "CTranslation.h"
#include "LiteralTable.h"

CTransModel::CTransModel(const CTranslation& doc, QObject* parent)
    : QAbstractTableModel(parent)
    , m_doc(doc)
{
}

void CTransModel::Fill()
{
    beginResetModel();
    m_filled = true;
    endResetModel();
}

void CTransModel::RowChanged(int row)
{
    emit dataChanged(index(row, 1), index(row, 1));
}

int CTransModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_filled ? 0 : CTranslation::kShownCount;
}

int CTransModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CTransModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return index.column() == 0 ? LiteralText(index.row()) : m_doc.TranslationText(index.row());
}

QVariant CTransModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Original") : QStringLiteral("Translation");
}
