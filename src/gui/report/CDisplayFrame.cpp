// The display document's frame; see CDisplayFrame.h.
#include "report/CDisplayFrame.h"

#include "report/CDisplayView.h"

#include "CDisplay.h"

#include <QHBoxLayout>

CDefinitionFrame* CDisplayFrame::Create(FrameHost& host)
{
    auto* frame = new CDisplayFrame(host);
    frame->Build(new CDisplayView(*frame->m_doc, frame->Ui(), frame), false);
    frame->SurroundScreen();
    return frame;
}

CDisplayFrame::CDisplayFrame(FrameHost& host) : CReportFrame(host, DocumentTypes::kDisplay, std::make_unique<CDisplay>())
{
    // The frame fits the screen it shows: no minimise or maximise box, and (fixed by the view
    // on its first update) no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

void CDisplayFrame::SurroundScreen()
{
    auto* surround = new QWidget(this);
    auto* layout = new QHBoxLayout(surround);
    layout->setContentsMargins(kScreenMargins);
    // Taken first: setting a new central widget would delete the old one.
    layout->addWidget(takeCentralWidget());
    setCentralWidget(surround);
}

std::unique_ptr<CReport> CDisplayFrame::MakeDocument() const
{
    return std::make_unique<CDisplay>();
}
