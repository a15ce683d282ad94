// The report options dialog; see CReportOptionsDlg.h.
#include "report/CReportOptionsDlg.h"

#include "report/IntegerField.h"

#include "CReport.h"
#include "UserInterface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Page sizes of the two fixed choices, in the order of the choices.
struct PageSize {
    int columns;
    int lines;
};
// Indices match DefaultSize (0) and WideSize (1), so a size choice is also an index into this
// table; CustomSize (2) lies past its end.
constexpr PageSize kFixedSizes[] = {{80, 60}, {132, 60}};

} // namespace

// m_result starts as the given values, so a field the dialog does not change, such as an unlisted
// character set, passes through OK unchanged.
CReportOptionsDlg::CReportOptionsDlg(const Values& values, QWidget* parent) : QDialog(parent), m_result(values)
{
    setProperty("helpContext", kHelpContext);
    setWindowTitle(QStringLiteral("Report Options"));

    m_title = new QLineEdit(values.title, this);
    m_title->setMaxLength(CReport::kMaxTitleLength);
    // Wide enough for about 20 ems of title text.
    m_title->setMinimumWidth(m_title->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);

    auto* size = new QGroupBox(QStringLiteral("Report Page Size:"), this);
    m_sizes = new QButtonGroup(this);
    auto* defaultSize = new QRadioButton(QStringLiteral("Default (80 columns x ~60 lines per page)"), size);
    auto* wideSize = new QRadioButton(QStringLiteral("Wide (132 columns x ~60 lines per page)"), size);
    auto* customSize = new QRadioButton(QStringLiteral("Custom:"), size);
    // The button ids are the SizeChoice values, which SizeChoice and ChooseSize rely on.
    m_sizes->addButton(defaultSize, DefaultSize);
    m_sizes->addButton(wideSize, WideSize);
    m_sizes->addButton(customSize, CustomSize);
    m_columns = new QLineEdit(QString::number(values.columns), size);
    m_lines = new QLineEdit(QString::number(values.lines), size);
    for (QLineEdit* edit : {m_columns, m_lines})
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    auto* sizeLayout = new QGridLayout(size);
    sizeLayout->addWidget(defaultSize, 0, 0, 1, 5);
    sizeLayout->addWidget(wideSize, 1, 0, 1, 5);
    sizeLayout->addWidget(customSize, 2, 0);
    sizeLayout->addWidget(m_columns, 2, 1);
    sizeLayout->addWidget(new QLabel(QStringLiteral("columns x"), size), 2, 2);
    sizeLayout->addWidget(m_lines, 2, 3);
    sizeLayout->addWidget(new QLabel(QStringLiteral("lines per page"), size), 2, 4);
    sizeLayout->setColumnStretch(5, 1);

    m_pages = new QLineEdit(QString::number(values.pages), this);
    m_pages->setMaximumWidth(m_columns->maximumWidth());
    m_formFeed = new QCheckBox(this);
    m_formFeed->setChecked(values.formFeed);
    m_charSet = new QComboBox(this);
    m_charSet->addItems({QStringLiteral("Default (Latin)"), QStringLiteral("PC-866 (Cyrillic)")});
    // A character set without an entry (set by a file) shows none and is kept.
    m_charSet->setCurrentIndex(values.charSet >= 0 && values.charSet < m_charSet->count() ? values.charSet : -1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Report Title:"), m_title);
    form->addRow(size);
    form->addRow(QStringLiteral("Number of Pages in Report:"), m_pages);
    form->addRow(QStringLiteral("End with Form Feed:"), m_formFeed);
    form->addRow(QStringLiteral("Character Set to use in Report Editor:"), m_charSet);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The given size is matched against the fixed sizes: (132, 60) picks Wide, and (100, 60)
    // matches none and stays Custom.
    int choice = CustomSize;
    for (int i = 0; i < int(std::size(kFixedSizes)); ++i) {
        if (values.columns == kFixedSizes[i].columns && values.lines == kFixedSizes[i].lines)
            choice = i;
    }
    // The size is set before idClicked is connected, and idClicked fires only on user clicks, so
    // ChooseSize here is a direct call.
    ChooseSize(choice);
    connect(m_sizes, &QButtonGroup::idClicked, this, &CReportOptionsDlg::ChooseSize);

    m_showMessage = [this](const QString& text) {
        QMessageBox::warning(this, UserInterface::ApplicationTitle(), text);
    };
}

int CReportOptionsDlg::SizeChoice() const
{
    // This is -1 while no size button is checked.
    return m_sizes->checkedId();
}

void CReportOptionsDlg::ChooseSize(int choice)
{
    // An id without a button leaves the checked button as it was.
    if (QAbstractButton* button = m_sizes->button(choice))
        button->setChecked(true);
    // A fixed choice writes its size into the edits; Custom keeps their text, so after Wide the
    // edits start at 132 and 60.
    if (choice >= 0 && choice < int(std::size(kFixedSizes))) {
        m_columns->setText(QString::number(kFixedSizes[choice].columns));
        m_lines->setText(QString::number(kFixedSizes[choice].lines));
    }
    m_columns->setEnabled(choice == CustomSize);
    m_lines->setEnabled(choice == CustomSize);
}

void CReportOptionsDlg::accept()
{
    // The edits go into a copy, so a refused field leaves m_result as it was.
    Values values = m_result;
    // The device image keeps columns and lines in one byte each.
    if (!ReadIntegerField(m_columns, &values.columns, m_showMessage, 1, CReport::kMaxColumns) ||
        !ReadIntegerField(m_lines, &values.lines, m_showMessage, 1, CReport::kMaxLinesPerPage) ||
        !ReadIntegerField(m_pages, &values.pages, m_showMessage, 1, CReport::kMaxPages))
        return;
    values.title = m_title->text();
    values.formFeed = m_formFeed->isChecked();
    // An index of -1 (no entry shown) keeps the incoming character set.
    if (m_charSet->currentIndex() >= 0)
        values.charSet = m_charSet->currentIndex();
    m_result = values;
    QDialog::accept();
}
