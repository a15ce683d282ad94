// The table of help topics (see HelpTopics.h).
#include "shell/HelpTopics.h"

#include "dialogs/CCommSetupDialog.h"
#include "dialogs/CFindDialog.h"
#include "dialogs/CPasswordDialog.h"
#include "dialogs/CPortSettings.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/CRegisterBrowseDlg.h"
#include "dialogs/CStringArrayDialog.h"
#include "equation/CEquationDlg.h"
#include "equation/CEquationOptionsDlg.h"
#include "equation/CEquationView.h"
#include "frame/CHelp.h"
#include "history/CChangeHistoryDlg.h"
#include "history/CCompareDeviceDlg.h"
#include "report/CDisplayItemDlg.h"
#include "report/CReportFrame.h"
#include "report/CReportItemAdvancedDlg.h"
#include "report/CReportItemDlg.h"
#include "report/CReportOptionsDlg.h"
#include "shell/CAboutDlg.h"
#include "shell/CAppOptionsDlg.h"
#include "translation/CTextEditDlg.h"
#include "translation/CTransOptions.h"
#include "translation/CTransView.h"

#include "ParamEdit.h"
#include "SectionLists.h"
#include "TerminalCommandTable.h"

#include <algorithm>

namespace {

// The context ids come from each window's or dialog's own constant. Windows returns this table as
// it is, and All merges it with the computed families.
const HelpTopic kWindows[] = {
    {CHelp::kDefaultTopic, "a window without a topic of its own (the contents)"},
    {CAboutDlg::kHelpContext, "About"},
    {CFindDialog::kHelpContext, "Search for Text"},
    {CPasswordDialog::kHelpContext, "Enter Access Code"},
    {CRegisterBrowseDlg::kHelpContext, "Select Data Item"},
    {CProgressDlg::kHelpContext, "a device transfer's progress"},
    {CStringArrayDialog::kHelpContext, "Select an Entry from the List"},
    {TerminalCommandTable::kDefaultHelpTopic, "Terminal Emulator"},
    {CCommSetupDialog::kHelpContext, "Options for this document (communications)"},
    {CPortSettings::kHelpContext, "Port Settings"},
    {CChangeHistoryDlg::kHelpContext, "Change History"},
    {CCompareDeviceDlg::kHelpContext, "Compare with Device"},
    {CTransView::kHelpContext, "the translation window"},
    {CTextEditDlg::kHelpContext, "a translation's text"},
    {CTransOptions::kHelpContext, "Translation Options"},
    {CEquationView::kHelpContext, "the equation editor"},
    {CEquationDlg::kHelpContext, "an equation line"},
    {CEquationOptionsDlg::kHelpContext, "Equation Options"},
    {CReportItemDlg::kHelpContext, "Edit Report Item"},
    {CReportItemAdvancedDlg::kHelpContext, "Advanced Item Options"},
    {CReportOptionsDlg::kHelpContext, "Report Options"},
    {CDisplayItemDlg::kHelpContext, "Edit Display Item"},
    {CAppOptionsDlg::kHelpContext, "General Options"},
    {CReportFrame::kHelpTopic, "the report and display editors"},
};

// Takes the list by value, so the caller's copy is untouched. It sorts ascending and then drops
// adjacent duplicates, so {5, 3, 5} becomes {3, 5}.
QList<int> Sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

std::span<const HelpTopic> HelpTopics::Windows()
{
    return kWindows;
}

QList<int> HelpTopics::Terminal()
{
    // The default topic comes first, whether or not any prefix or menu item maps to it.
    QList<int> ids{TerminalCommandTable::kDefaultHelpTopic};
    // Typing selects a prefix's id - 11000; choosing a menu item its id - 10000, which is the
    // same topic, since an item's prefix has the item's id + 1000.
    for (const TerminalPrefix& p : TerminalCommandTable::Prefixes())
        ids << p.id - 11000;
    // For example, a menu item with id 10042 gives topic 42, and its prefix, 11042, gives 42
    // again. Sorted then keeps a single 42.
    for (const TerminalMenuItem& item : TerminalCommandTable::MenuItems())
        ids << item.id - 10000;
    return Sorted(ids);
}

QList<int> HelpTopics::ProgramCodes()
{
    // A local SectionLists supplies the parameter chain. The loop follows next until it is null.
    // Many parameters can share one help id, and Sorted collapses those.
    const SectionLists sections;
    QList<int> ids;
    for (const DBParam* p = sections.Chain(); p; p = p->next)
        ids << ParamEdit::HelpContextId(*p);
    return Sorted(ids);
}

QList<int> HelpTopics::All()
{
    // An id that appears in more than one family, or that a window shares with a computed topic,
    // ends up once in the result because of the final Sorted.
    QList<int> ids = Terminal() + ProgramCodes();
    for (const HelpTopic& t : kWindows)
        ids << t.id;
    return Sorted(ids);
}
