// The frame of a report document: its CReportView, the Edit menu ("&Insert New Item...",
// "&Edit Selected Item...", Cut, Copy, Paste, "&Read Report from Corvantix.net", "&Dump
// Report to Corvantix.net"), the Options menu ("&Options for Report..."), and the sample
// printout. The display frame (CDisplayFrame) derives from it.
//
// Transfers: Dump builds the image and sends it to the device of the configuration document
// the user chooses; Read opens a new document of the same kind and fetches the image into it
// (that document closes again when the read fails or does not start). The transfer runs in
// its thread with its progress dialog; Read and Dump stay disabled while it runs and while no
// configuration document is open. The frame's position pane shows the focused item's cell.
#pragma once

#include "frame/CDefinitionFrame.h"

#include "ReportTransfer.h"

#include <memory>
#include <optional>

class CConfigurationFrame;
class CReport;
class CReportView;

class CReportFrame : public CDefinitionFrame {
    Q_OBJECT
public:
    // Command ids of the editor's own entries.
    enum CommandId {
        kInsertItem = 32800,
        kEditItem = 32801,
        kReportOptions = 32802,
        kCut = 57635,
        kCopy = 57634,
        kPaste = 57637,
        kRead = 151,
        kDump = 153,
    };
    // Help topic of the report and display editors.
    static constexpr int kHelpTopic = 0x20007;

    // The document-type table's factory.
    static CDefinitionFrame* Create(FrameHost& host);
    ~CReportFrame() override;

    CReport& Document() const { return *m_doc; }
    CReportView* ReportView() const { return m_view; }
    ReportTransfer& Transfer() { return m_transfer; }

    // Dump: builds and sends the image; false when no transfer was started.
    bool Dump();
    // Read: the new frame the image is being fetched into, nullptr when no read started.
    CReportFrame* Read();
    // "&Options for Report...".
    void OnOptions();

signals:
    // A read into this frame's document has ended (the frame closes itself when it failed).
    void ReadEnded(bool succeeded);

protected:
    CReportFrame(FrameHost& host, int typeId, std::unique_ptr<CReport> doc);
    // Makes the view and the menus; the display frame passes its own view.
    void Build(CReportView* view, bool withOptions);

    void OnNewDocument() override;
    bool LoadDocument(const QByteArray& bytes, QString* error) override;
    bool SaveDocument(QByteArray* bytes, QString* error) override;
    bool IsDocumentModified() const override;
    void SetDocumentModified(bool modified) override;
    bool PrintPages(QPrinter& printer) override;
    void UpdateCommands() override;
    void UpdateIndicator() override;
    void showEvent(QShowEvent* event) override;

    // A fresh document of the frame's kind (the defaults of a new document).
    virtual std::unique_ptr<CReport> MakeDocument() const;

    std::unique_ptr<CReport> m_doc;
    CReportView* m_view = nullptr;

private:
    struct Device {
        ReportTransfer::Device device;
        CConfigurationFrame* configuration = nullptr;
    };
    // The device of the configuration document the user chooses; none when there is none or
    // it has no link (the command then does nothing).
    std::optional<Device> ChooseDevice();
    void StartRead(const Device& device);

    ReportTransfer m_transfer;
    bool m_viewReady = false;
};
