// The translation table model.
#include "translation/CTransModel.h"

#include "CTranslation.h"
#include "LiteralTable.h"

#include <QColor>

CTransModel::CTransModel(const CTranslation& doc, QObject* parent)
    : QAbstractTableModel(parent)
    , m_doc(doc)
{
}

void CTransModel::Fill()
{
    beginResetModel();
    // m_filled changes inside the reset, so attached views see the new row count. A later call
    // only resets again, which re-reads every row after a bulk change.
    m_filled = true;
    endResetModel();
}

void CTransModel::RowChanged(int row)
{
    // Only the translation column can change; the literal column is fixed.
    emit dataChanged(index(row, 1), index(row, 1));
}

int CTransModel::rowCount(const QModelIndex& parent) const
{
    // No rows are shown before the model is filled. The table has no child rows.
    return parent.isValid() || !m_filled ? 0 : CTranslation::kShownCount;
}

int CTransModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool CTransModel::IsTranslated(int row) const
{
    // A row counts as translated when its translation is non-empty.
    return !m_doc.Translation(row).isEmpty();
}

int CTransModel::TranslatedCount() const
{
    int count = 0;
    for (int row = 0; row < CTranslation::kShownCount; ++row)
        count += IsTranslated(row) ? 1 : 0;
    return count;
}

bool CTransModel::IsLonger(int row) const
{
    // Compares the translation's length with the literal's byte length up to its first zero byte.
    // A 5-byte literal and a 7-character translation give true, and the tool tip reads "7
    // characters, 2 more than the original".
    return m_doc.Translation(row).size() > qsizetype(qstrlen(Literal(row)));
}

QVariant CTransModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: return index.column() == 0 ? LiteralText(row) : m_doc.TranslationText(row);
    // Strings rather than a bool, so a text filter can match the role.
    case kUntranslatedRole: return IsTranslated(row) ? QStringLiteral("0") : QStringLiteral("1");
    case Qt::ToolTipRole:
        if (index.column() == 0)
            return LiteralText(row);
        if (IsLonger(row))
            return QStringLiteral("%1 characters, %2 more than the original")
                .arg(m_doc.Translation(row).size())
                .arg(m_doc.Translation(row).size() - qsizetype(qstrlen(Literal(row))));
        return {};
    case Qt::BackgroundRole:
        // Only the translation cell is tinted; the literal cell keeps its usual background.
        if (index.column() == 1 && IsLonger(row))
            return QColor(255, 224, 204);
        return {};
    default: return {};
    }
}

QVariant CTransModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return QString::number(section); // the literal number
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Original") : QStringLiteral("Translation");
}
