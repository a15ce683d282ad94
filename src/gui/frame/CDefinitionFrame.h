// The frame of a definition document (report, equation set, translation, display): one view
// supplied by the subclass, the File menu of every document frame (New of each type, Open,
// Close, Save, Save As, Print, Print Preview, Print Setup, recent files, Exit), the subclass's
// own menus, and Help (Help Topics, About). The frame owns its document's file name, title
// ("<document name><n>" while untitled) and user interface; the subclass owns the document
// and answers the hooks below: new, load, save bytes, modified flag and printing.
//
// Invariants: a file is replaced only by a complete new content (SaveDocumentFile); a file whose
// header does not carry the type's magic is refused with "Unexpected file format." before the
// subclass sees it. Closing asks to save a modified document first; refusing keeps the frame.
// A definition document has no device link: its frame shows no port, CAP or NUM pane, and a
// state pane only where the view writes its position there (report and display editors). The
// settings keep the geometry of each type's window.
#pragma once

#include "frame/CDocFrame.h"
#include "frame/DocumentTypes.h"

#include <memory>

class QPrinter;

class CDefinitionFrame : public CDocFrame {
    Q_OBJECT
public:
    ~CDefinitionFrame() override;

    const DocumentType& Type() const { return m_type; }

    // File New: an empty document with the given title (the application numbers them).
    void NewDocument(const QString& title);
    // Loads a file; on failure returns false with *error, and the frame is not to be shown.
    bool OpenDocument(const QString& path, QString* error);

    // Save and Save As; false when the user cancelled or the file could not be written (the
    // failure was shown).
    bool Save();
    bool SaveAs();
    // The save prompt of the close rule: true when the frame may close.
    bool SaveModified();

    // Print (print dialog), Print Preview, and Print Direct on a printer already set up (the
    // command line's print requests). False when the type does not print or printing failed.
    bool Print();
    void PrintPreview();
    bool PrintDirect(QPrinter& printer);
    // Whether the document prints at all (Print and Print Preview are disabled otherwise).
    virtual bool CanPrint() const { return true; }

    QString FilePath() const { return m_path; }
    QString Title() const { return m_title; }
    // The name printouts show: the path, or the title while there is none.
    QString PrintName() const { return m_path.isEmpty() ? m_title : m_path; }
    bool IsModified() const { return IsDocumentModified(); }
    UserInterface& Ui() { return *m_ui; }
    QWidget* View() const { return m_view; }

    // The window title from the document title and modified flag.
    void UpdateTitle();

protected:
    // typeId is the frame's row of DocumentTypes.
    CDefinitionFrame(FrameHost& host, int typeId);

    // The frame's view, and the help topic of the frame and its view.
    void SetView(QWidget* view, int helpContext);
    // A menu of the subclass (Edit, Options, Transfer...), placed before Help in the order of
    // the calls; its entries are commands made with AddCommand.
    QMenu* AddMenu(const QString& title);
    QMenu* FileMenu() const { return m_fileMenu; }
    // Read (151) and Dump (153) of a definition frame need a configuration document's device.
    bool HasConfigurationDocument() const;

    // The document's hooks. OnNewDocument empties it; LoadDocument parses a whole file (the
    // header included, its magic already checked), with *error naming what is wrong;
    // SaveDocument gives the file's bytes; the modified flag is the document's own.
    virtual void OnNewDocument() = 0;
    virtual bool LoadDocument(const QByteArray& bytes, QString* error) = 0;
    virtual bool SaveDocument(QByteArray* bytes, QString* error) = 0;
    virtual bool IsDocumentModified() const = 0;
    virtual void SetDocumentModified(bool modified) = 0;
    // Draws the document's pages on a printer that is set up; false when nothing was printed.
    virtual bool PrintPages(QPrinter& printer);

    // Save, Print and the window's modified mark; subclasses that override call this first.
    void UpdateCommands() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool SaveTo(const QString& path);

    const DocumentType m_type;
    std::unique_ptr<UserInterface> m_ui;
    QWidget* m_view = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QString m_path;
    QString m_title;
};
