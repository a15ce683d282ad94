// The equation set editor's frame: the definition frame with an equation set document, its
// list view (CEquationView), the "&Edit" menu of the line commands with Read and Dump of the
// set, and the "&Options" menu with the set's options. Read opens a new equation set window
// and reads the device's set into it; a read that fails closes that window again.
//
// Invariants: the frame owns its document and its transfer; a transfer runs at most once at a
// time per frame, and the frame is not closed by a failed read before the transfer has ended.
#pragma once

#include "CEquationDoc.h"
#include "EquationTransfer.h"
#include "frame/CDefinitionFrame.h"

#include <QTemporaryDir>
#include <optional>

class CEquationView;

class CEquationFrame : public CDefinitionFrame {
    Q_OBJECT
public:
    // Commands of the editor's own menus (the shared Cut, Copy, Paste, Read 151 and Dump 153
    // keep the framework's ids).
    enum EditorCommand {
        EditLineCommand = 32900,
        InsertNewCommand = 32901,
        DeleteCommand = 32902,
        MoveUpCommand = 32903,
        MoveDownCommand = 32904,
        OptionsCommand = 32905,
    };
    static constexpr int kReadCommand = 151;
    static constexpr int kDumpCommand = 153;

    explicit CEquationFrame(FrameHost& host);
    ~CEquationFrame() override;

    CEquationDoc& Document() { return m_doc; }
    CEquationView* EquationView() const { return m_view; }
    EquationTransfer& Transfer() { return m_transfer; }

    // Dump Equations / Read Equations. Read returns the new window, nullptr when none was
    // made or its read did not start (the window is then closed).
    bool Dump();
    CEquationFrame* Read();
    void Options();

protected:
    void OnNewDocument() override;
    bool LoadDocument(const QByteArray& bytes, QString* error) override;
    bool SaveDocument(QByteArray* bytes, QString* error) override;
    bool IsDocumentModified() const override { return m_doc.modified; }
    void SetDocumentModified(bool modified) override;
    bool PrintPages(QPrinter& printer) override;
    void UpdateCommands() override;

private:
    // The device of the configuration document the user chooses; nullopt when there is none
    // or it has no link (the transfer then does nothing).
    std::optional<EquationTransfer::Device> ChooseDevice();
    void OnReadFinished(bool read);

    CEquationDoc m_doc;
    CEquationView* m_view = nullptr;
    QTemporaryDir m_workFolder;
    EquationTransfer m_transfer;
};
