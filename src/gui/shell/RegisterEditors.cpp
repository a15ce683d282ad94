// Registration of the definition editors; see RegisterEditors.h.
#include "shell/RegisterEditors.h"

#include "equation/CEquationFrame.h"
#include "frame/DocumentTypes.h"
#include "report/CDisplayFrame.h"
#include "report/CReportFrame.h"
#include "translation/CTransFrame.h"

void RegisterEditors()
{
    // A function-local static is initialised only on the first call, even across threads. Later
    // calls skip the lambda, so they never overwrite a factory set afterwards. Report and display
    // use their class's own Create; equation set and translation use the generic
    // MakeDefinitionFrame.
    static const bool registered = [] {
        DocumentTypes::SetFactory(DocumentTypes::kReport, CReportFrame::Create);
        DocumentTypes::SetFactory(DocumentTypes::kEquationSet, &MakeDefinitionFrame<CEquationFrame>);
        DocumentTypes::SetFactory(DocumentTypes::kTranslation, &MakeDefinitionFrame<CTransFrame>);
        DocumentTypes::SetFactory(DocumentTypes::kDisplay, CDisplayFrame::Create);
        return true;
    }();
    (void)registered;
}
