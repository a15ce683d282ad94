// The item dialogs' register choice; see RegisterChoice.h.
#include "report/RegisterChoice.h"

#include "dialogs/CRegisterBrowseDlg.h"

// The low byte of current seeds the browser's instance. Cancel or no chosen parameter gives
// nothing; otherwise the id is built from the chosen definition and its normalised instance.
std::optional<RegisterId> RegisterChoice::Choose(QWidget* parent, RegisterId current)
{
    CRegisterBrowseDlg browser(FindRegister(current), parent);
    browser.SetInitialInstance(int(current & 0xFF));
    if (browser.exec() != QDialog::Accepted || !browser.ChosenParam())
        return std::nullopt;
    const ParamDef& def = *browser.ChosenParam();
    return MakeRegisterId(def, NormaliseInstance(def, browser.Instance()));
}
