// Choice, run and application of a parameter edit (see EditParam.h).
#include "EditParam.h"

#include "CAlarmParamEdit.h"
#include "CGenParamEdit.h"
#include "CIPParamEdit.h"
#include "CListParamEdit.h"
#include "CquillTrakDoc.h"
#include "frame/CHelp.h"
#include "OnlineParamEdit.h"
#include "ParamEdit.h"
#include "UserInterface.h"

#include <memory>

bool EditParam(QWidget* parent, CquillTrakDoc& doc, DBParam& p, VandtProtocol* link, UserInterface& ui,
               ChangeRecorder* recorder)
{
    // Without a definition there is nothing to edit, so the document stays unchanged.
    if (!p.def)
        return false;
    if (p.def->IsReadOnly()) {
        ui.MessageBox(ParamEdit::ReadOnlyMessage());
        return false;
    }
    std::unique_ptr<CGenParamEdit> dialog;
    // The definition alone picks the dialog class, and every class gets the same parameter and the
    // document's image.
    switch (ParamEdit::ChooseDialog(*p.def)) {
    case ParamEdit::DialogKind::Alarm: dialog = std::make_unique<CAlarmParamEdit>(p, doc.Image(), parent); break;
    case ParamEdit::DialogKind::List: dialog = std::make_unique<CListParamEdit>(p, doc.Image(), parent); break;
    case ParamEdit::DialogKind::IPAddress: dialog = std::make_unique<CIPParamEdit>(p, doc.Image(), parent); break;
    case ParamEdit::DialogKind::General: dialog = std::make_unique<CGenParamEdit>(p, doc.Image(), parent); break;
    }
    // Dialog messages go through ui; the lambda captures ui by reference, which holds because the
    // dialog is destroyed before this function returns.
    dialog->SetMessageSink([&ui](const QString& text) { ui.MessageBox(text); });
    QObject::connect(dialog.get(), &CGenParamEdit::HelpRequested, [](int topic) { CHelp::ShowTopic(topic); });
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const int choice = dialog->SecurityChoice();
    // The dialog's choice counts from 0 and the level from 1, so choice 2 gives level 3; with no
    // security level, or choice -1, the level is 0.
    const int level = p.def->HasSecurityLevel() && choice >= 0 ? choice + 1 : 0;
    // Apply's result is what this function returns, so true means the document changed.
    return OnlineParamEdit::Apply(doc, link, ui, p, dialog->ValueText(), level, recorder);
}
