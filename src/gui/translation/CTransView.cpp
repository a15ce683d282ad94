// The translation list view.
#include "translation/CTransView.h"

#include "dialogs/CFindDialog.h"
#include "translation/CTextEditDlg.h"
#include "translation/CTransModel.h"

#include "CTranslation.h"
#include "LiteralTable.h"
#include "TranslationImage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>

namespace {

// The device font's faces by character set; any other set uses the plain bold face.
const struct {
    int32_t charset;
    const char* face;
} kFaces[] = {
    {1, "VGI 866 Bold (DOS Cyrillic)"},
    {2, "VGI 1251 Bold (Cyrillic)"},
    {3, "VGI 1250 Bold (Central Europe)"},
    {4, "VGI 1253 Bold (Greek)"},
};

} // namespace

// The view only ever sees the proxy, so each row it reports is mapped back to a model row, which
// is the literal number the other methods take.
CTransView::CTransView(CTranslation& doc, UserInterface& ui, QWidget* parent)
    : QTableView(parent)
    , m_doc(doc)
    , m_ui(ui)
    , m_model(new CTransModel(doc, this))
    , m_filter(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("CTransView"));
    setProperty("helpContext", kHelpContext);
    // The proxy filters on column 1's untranslated role. With an empty filter string every row
    // passes, so the list starts unfiltered.
    m_filter->setSourceModel(m_model);
    m_filter->setFilterKeyColumn(1);
    m_filter->setFilterRole(CTransModel::kUntranslatedRole);
    setModel(m_filter);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    setColumnWidth(0, kColumnWidth);
    setColumnWidth(1, kColumnWidth);
    // The selection stays visible when the focus is elsewhere (the find dialog).
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // The clicked index belongs to the proxy, so it is mapped to the model row (the literal
    // number) before EditRow gets it.
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { EditRow(m_filter->mapToSource(index).row()); });
}

CTransView::~CTransView()
{
    delete m_find;
}

QString CTransView::FaceName(int32_t charset)
{
    for (const auto& f : kFaces) {
        if (f.charset == charset)
            return QString::fromLatin1(f.face);
    }
    return QStringLiteral("VGI Bold");
}

void CTransView::ApplyCharsetFont()
{
    // Only the face is the character set's: the size is the application font's.
    QFont face;
    face.setFamilies({FaceName(m_doc.Charset())});
    setFont(face);
    // Rows are 4 pixels taller than the line height of the face just set, so the row height
    // follows each character set's face.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CTransView::Fill()
{
    ApplyCharsetFont();
    m_model->Fill();
    FitColumns();
}

int CTransView::PreferredColumnWidth() const
{
    // With an average character width of 10 pixels this gives 360. At 7 pixels, 252 is below the
    // floor, so 280 is used.
    return qMax(kColumnWidth, 36 * fontMetrics().averageCharWidth());
}

void CTransView::FitColumns()
{
    // Each column takes its preferred width, or half the view when the view is narrower than
    // both: neither runs past the edge, and a longer text is elided in the middle (the tool
    // tip has it whole).
    const int half = isVisible() ? viewport()->width() / 2 : 0;
    // A hidden view gets half = 0 and uses the preferred width. A visible 500-pixel viewport with
    // a preferred 280 gives each column 250.
    const int width = half > 0 ? qMin(PreferredColumnWidth(), half) : PreferredColumnWidth();
    setColumnWidth(0, width);
    setColumnWidth(1, width);
}

void CTransView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    FitColumns();
}

int CTransView::CurrentLiteral() const
{
    const QModelIndex current = m_filter->mapToSource(currentIndex());
    return current.isValid() ? current.row() : -1;
}

void CTransView::SelectLiteral(int row)
{
    // The row is a literal number, so it is checked against the model's full row count, not the
    // filtered count.
    if (row < 0 || row >= m_model->rowCount())
        return;
    QModelIndex index = m_filter->mapFromSource(m_model->index(row, 0));
    // An invalid proxy index means the untranslated-only filter hides this literal. Turning the
    // filter off makes the second mapping valid.
    if (!index.isValid()) {
        SetUntranslatedOnly(false);
        index = m_filter->mapFromSource(m_model->index(row, 0));
    }
    scrollTo(index);
    setCurrentIndex(index);
    selectRow(index.row());
}

void CTransView::SetUntranslatedOnly(bool on)
{
    const int current = CurrentLiteral();
    m_untranslatedOnly = on;
    // With "1", only rows whose column-1 untranslated role contains "1" pass. An empty string lets
    // every row pass.
    m_filter->setFilterFixedString(on ? QStringLiteral("1") : QString());
    // The row that was current stays current while it is shown.
    const QModelIndex index = m_filter->mapFromSource(m_model->index(current, 0));
    // With no current row (-1), or one the new filter hides, the index is invalid and nothing is
    // selected here.
    if (index.isValid()) {
        scrollTo(index);
        setCurrentIndex(index);
        selectRow(index.row());
    }
}

bool CTransView::GoToUntranslated(bool forward)
{
    const int step = forward ? 1 : -1;
    const int from = CurrentLiteral();
    // Without a current row, the search starts at the first row (forward) or the last (backward).
    // Otherwise it starts one step past the current row, so from row 5 forward it tests 6, 7, and
    // so on.
    for (int row = from < 0 ? (forward ? 0 : m_model->rowCount() - 1) : from + step; row >= 0 && row < m_model->rowCount();
         row += step) {
        // The test runs on the model, so rows the filter hides are found too; SelectLiteral lifts
        // the filter when it must.
        if (!m_model->IsTranslated(row)) {
            SelectLiteral(row);
            return true;
        }
    }
    return false;
}

void CTransView::Refill()
{
    m_model->Fill();
}

void CTransView::EditRow(int row)
{
    // The bound is the document's shown count, not the model's row count. A -1 from CurrentLiteral
    // stops here.
    if (row < 0 || row >= CTranslation::kShownCount)
        return;
    CTextEditDlg dlg(LiteralText(row), m_doc.TranslationText(row), m_doc.Charset(), font(), this);
    // The dialog gets a check bound to this row, which asks TranslationImage::ChangeRefusal about
    // each proposed text.
    dlg.SetTextCheck([this, row](const QByteArray& text) { return TranslationImage::ChangeRefusal(m_doc, row, text); });
    // Cancel or an unchanged text leaves the document, its modified flag and the callback
    // untouched.
    if (dlg.exec() != QDialog::Accepted || dlg.NewText() == m_doc.Translation(row))
        return;
    m_doc.SetTranslation(row, dlg.NewText());
    m_model->RowChanged(row);
    m_doc.SetModifiedFlag();
    if (m_modified)
        m_modified();
}

CFindDialog* CTransView::FindDialog() const
{
    return m_find;
}

void CTransView::OnFind()
{
    // The dialog is made only when m_find is null. QPointer clears m_find if the dialog is
    // destroyed, and the next call makes and connects a new one.
    if (!m_find) {
        m_find = new CFindDialog(window());
        connect(m_find, &CFindDialog::SearchRequested, this, &CTransView::OnFindRequest);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void CTransView::OnFindRequest(int request)
{
    if (!m_find)
        return;
    TranslationSearch::Kind kind;
    switch (request) {
    case CFindDialog::FindFromStart: kind = TranslationSearch::Kind::FromStart; break;
    case CFindDialog::FindNext: kind = TranslationSearch::Kind::Next; break;
    case CFindDialog::FindFromCursor: kind = TranslationSearch::Kind::FromCursor; break;
    default: return; // the dialog closing
    }
    const TranslationSearch::Outcome found = m_search.Request(m_doc, kind, m_find->SearchText(), m_find->IgnoreCase(),
                                                              m_find->Direction() == 0, CurrentLiteral(), m_ui);
    // A fill changed rows in bulk, so the whole list is shown again and the change is reported. No
    // row is selected.
    if (found.filled) {
        Refill();
        if (m_modified)
            m_modified();
        return;
    }
    if (found.row < 0)
        return;
    SelectLiteral(found.row);
}

void CTransView::keyPressEvent(QKeyEvent* event)
{
    // Enter edits only when there is a current row. Otherwise, and for any other key, the table's
    // own handling applies.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        EditRow(CurrentLiteral());
        return;
    }
    QTableView::keyPressEvent(event);
}
