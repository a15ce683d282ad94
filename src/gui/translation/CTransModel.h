// The table behind a translation window: 1581 rows, column 0 the literal ("Original"),
// column 1 its translation ("Translation") shown in the document's character set; the row
// header is the literal number. The model reads the document on demand, so a refill never
// builds a widget per row. The original's tool tip is its whole text; a translation longer
// than its original (it would not fit where the device shows the original) is marked with a
// tinted cell and a tool tip saying by how much.
//
// Invariants: the model shows no rows until it is filled (a document being read from a device
// is filled once its data has arrived); it never changes the document.
#pragma once

#include <QAbstractTableModel>

class CTranslation;

class CTransModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // "1" for a row whose translation is empty, "0" otherwise (what the filter matches).
    static constexpr int kUntranslatedRole = Qt::UserRole + 1;

    explicit CTransModel(const CTranslation& doc, QObject* parent = nullptr);

    // Shows every row; again after a bulk change of the texts.
    void Fill();
    bool IsFilled() const { return m_filled; }
    // The translation cell of one row changed.
    void RowChanged(int row);

    // Whether row has a translation, and how many of the rows have one.
    bool IsTranslated(int row) const;
    int TranslatedCount() const;
    // Whether the translation of row has more characters than its original.
    bool IsLonger(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const CTranslation& m_doc;
    bool m_filled = false;
};
