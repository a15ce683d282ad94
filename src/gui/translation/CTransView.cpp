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

CTransView::CTransView(CTranslation& doc, UserInterface& ui, QWidget* parent)
    : QTableView(parent)
    , m_doc(doc)
    , m_ui(ui)
    , m_model(new CTransModel(doc, this))
{
    setObjectName(QStringLiteral("CTransView"));
    setProperty("helpContext", kHelpContext);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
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
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { EditRow(index.row()); });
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
    setFont(QFont(FaceName(m_doc.Charset())));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void CTransView::Fill()
{
    ApplyCharsetFont();
    m_model->Fill();
    setColumnWidth(0, kColumnWidth);
    setColumnWidth(1, kColumnWidth);
}

void CTransView::Refill()
{
    m_model->Fill();
}

void CTransView::EditRow(int row)
{
    if (row < 0 || row >= CTranslation::kShownCount)
        return;
    CTextEditDlg dlg(LiteralText(row), m_doc.TranslationText(row), m_doc.Charset(), font(), this);
    dlg.SetTextCheck([this, row](const QByteArray& text) { return TranslationImage::ChangeRefusal(m_doc, row, text); });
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
    const TranslationSearch::Outcome found =
        m_search.Request(m_doc, kind, m_find->SearchText(), m_find->IgnoreCase(), m_find->Direction() == 0,
                         currentIndex().isValid() ? currentIndex().row() : -1, m_ui);
    if (found.filled) {
        Refill();
        if (m_modified)
            m_modified();
        return;
    }
    if (found.row < 0)
        return;
    const QModelIndex index = m_model->index(found.row, 0);
    scrollTo(index);
    setCurrentIndex(index);
    selectRow(found.row);
}

void CTransView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        EditRow(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}
