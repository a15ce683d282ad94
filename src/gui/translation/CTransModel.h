// The table behind a translation window: 1581 rows, column 0 the literal ("Original"),
// column 1 its translation ("Translation") shown in the document's character set. The model
// reads the document on demand, so a refill never builds a widget per row.
//
// Invariants: the model shows no rows until it is filled (a document being read from a device
// is filled once its data has arrived); it never changes the document.
#pragma once

#include <QAbstractTableModel>

class CTranslation;

class CTransModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CTransModel(const CTranslation& doc, QObject* parent = nullptr);

    // Shows every row; again after a bulk change of the texts.
    void Fill();
    bool IsFilled() const { return m_filled; }
    // The translation cell of one row changed.
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const CTranslation& m_doc;
    bool m_filled = false;
};
