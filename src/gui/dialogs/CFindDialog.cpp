// Text search dialog (see CFindDialog.h).
#include "CFindDialog.h"

#include "CSearchBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CFindDialog::CFindDialog(QWidget* owner)
    : QDialog(owner)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Search for Text"));
    // The dialog is modeless, so the owner stays usable between searches and the dialog keeps its
    // fields for Find Next.
    setModal(false);
    m_box = new CSearchBox(this);
    m_ignoreBox = new QCheckBox(QStringLiteral("&Ignore Case"), this);
    m_cursorBox = new QCheckBox(QStringLiteral("&Find From Cursor"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* forward = new QRadioButton(QStringLiteral("Forward"), direction);
    m_backward = new QRadioButton(QStringLiteral("Backward"), direction);
    forward->setChecked(true);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(forward);
    directionLayout->addWidget(m_backward);
    m_find = new QPushButton(QStringLiteral("&Find"), this);
    m_findNext = new QPushButton(QStringLiteral("Find &Next"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Find is enabled once search text is typed. Find Next is enabled once Find has run.
    m_find->setEnabled(false);
    m_findNext->setEnabled(false);

    // Each edit of the text disables Find Next until Find runs again with the new text.
    connect(m_box->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_find->setEnabled(!text.isEmpty());
        m_findNext->setEnabled(false);
    });
    connect(m_find, &QPushButton::clicked, this, [this] {
        // The fields are copied first so that the owner's slot reads them through the getters.
        ReadFields();
        m_findNext->setEnabled(true);
        // With Find From Cursor checked this emits 4, otherwise 2.
        Request(m_fromCursor ? FindFromCursor : FindFromStart);
    });
    connect(m_findNext, &QPushButton::clicked, this, [this] {
        ReadFields();
        Request(FindNext);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Text to Find:"), this), 0, 0);
    grid->addWidget(m_box, 0, 1);
    grid->addWidget(m_find, 0, 2);
    grid->addWidget(m_ignoreBox, 1, 0, 1, 2);
    grid->addWidget(m_findNext, 1, 2);
    grid->addWidget(m_cursorBox, 2, 0, 1, 2);
    grid->addWidget(close, 2, 2);
    grid->addWidget(direction, 3, 0, 1, 2);
}

void CFindDialog::ReadFields()
{
    m_text = m_box->currentText();
    // Upper-cased once here, so Matches upper-cases only the owner's text on each call.
    m_upperText = m_text.toUpper();
    m_ignoreCase = m_ignoreBox->isChecked();
    m_fromCursor = m_cursorBox->isChecked();
    // Direction() gives 0 for forward and 1 for backward.
    m_direction = m_backward->isChecked() ? 1 : 0;
}

void CFindDialog::Request(int request)
{
    // Stored before the emit, so a slot connected to SearchRequested already sees it through
    // LastRequest().
    m_lastRequest = request;
    emit SearchRequested(request);
}

std::optional<qsizetype> CFindDialog::Matches(const QString& text) const
{
    // Upper-cases both sides for ignore-case. For example, "ab" in "xAB" is found at 1 with
    // ignore-case and not found without it.
    const qsizetype at = m_ignoreCase ? text.toUpper().indexOf(m_upperText) : text.indexOf(m_text);
    if (at < 0)
        return std::nullopt;
    return at;
}
