// The display document's frame; see CDisplayFrame.h.
#include "report/CDisplayFrame.h"

#include "report/CDisplayView.h"

#include "CDisplay.h"

CDefinitionFrame* CDisplayFrame::Create(CquillTrakApp& app)
{
    auto* frame = new CDisplayFrame(app);
    frame->Build(new CDisplayView(*frame->m_doc, frame->Ui(), frame), false);
    return frame;
}

CDisplayFrame::CDisplayFrame(CquillTrakApp& app) : CReportFrame(app, DocumentTypes::kDisplay, std::make_unique<CDisplay>())
{
    // The frame fits the screen it shows: no minimise or maximise box, and (fixed by the view
    // on its first update) no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

std::unique_ptr<CReport> CDisplayFrame::MakeDocument() const
{
    return std::make_unique<CDisplay>();
}
