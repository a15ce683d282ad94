// The window of a translation document: the translation list (CTransView) in the frame of
// every definition document, with Edit ("&Find...", Read, Dump, Next and Previous Untranslated
// on F3 and Shift+F3, Untranslated Only) and Options ("General...", "&Options for this
// Translation..") menus, a status pane counting the translated texts ("N of 1581 translated"),
// and the printout of literal and translation side by side.
//
// Invariants: the frame owns its CTranslation; Read fills a new document that is shown only
// once the whole image arrived and passed its checks. A document upgraded from an older file
// is backed up (".LXB") and saved under its name when its window first appears.
#pragma once

#include "frame/CDefinitionFrame.h"

#include "CTranslation.h"

class CTransView;
class QAction;
class QLabel;

class CTransFrame : public CDefinitionFrame {
    Q_OBJECT
public:
    // Command ids of the frame's own commands.
    static constexpr int kFindCommand = 57636;
    static constexpr int kReadCommand = 151;
    static constexpr int kDumpCommand = 153;
    static constexpr int kGeneralOptionsCommand = 11842;
    static constexpr int kOptionsCommand = 32866;

    explicit CTransFrame(FrameHost& host);

    CTranslation& Document() { return m_doc; }
    CTransView* TransView() const { return m_view; }

    // "&Options for this Translation..".
    void OnOptions();
    // The Dump and Read commands.
    void OnDump();
    void OnRead();
    // Takes the texts of a read image into this (new) document: refills and marks it modified.
    void TakeRead(const CTranslation& read);

    // Next or Previous Untranslated; the message pane says so when there is none that way.
    void GoToUntranslated(bool forward);
    // The "Untranslated Only" command and the counter pane.
    QAction* UntranslatedOnlyCommand() const { return m_untranslatedOnly; }
    QLabel* Counter() const { return m_counter; }
    void UpdateCounter();

protected:
    void OnNewDocument() override;
    bool LoadDocument(const QByteArray& bytes, QString* error) override;
    bool SaveDocument(QByteArray* bytes, QString* error) override;
    bool IsDocumentModified() const override { return m_doc.modified; }
    void SetDocumentModified(bool modified) override { m_doc.SetModifiedFlag(modified); }
    bool PrintPages(QPrinter& printer) override;
    void UpdateCommands() override;
    void showEvent(QShowEvent* event) override;

private:
    // The backup step of an upgraded document, once its window is shown.
    void BackUpUpgraded();
    // The configuration document whose link Read and Dump use; nullptr when none.
    class DeviceConnection* ChooseDevice();

    CTranslation m_doc;
    CTransView* m_view = nullptr;
    QAction* m_untranslatedOnly = nullptr;
    QLabel* m_counter = nullptr;
};
