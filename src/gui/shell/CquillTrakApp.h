// The application object: owns the General Options, the recent-file list (8 entries), the
// frames of the open documents and the single-instance rendezvous, and answers the
// application commands (New of each document type, Open, About, General Options, Exit). The
// document types are those of DocumentTypes: the configuration document in a CMainFrame, the
// definition documents each in the CDefinitionFrame its type's factory makes. It is the
// frames' FrameHost, and the one place that knows every editor: it registers each definition
// editor's factory in DocumentTypes when the first application object is made.
//
// Invariants: every open document has exactly one frame, a configuration document's in
// Frames(), a definition document's in DefinitionFrames(); a frame leaves its list when it is
// destroyed. Settings are read from and written to QSettings("Vandt Gauge",
// "Quarrant Liquid").
#pragma once

#include "frame/FrameHost.h"
#include "shell/CMainFrame.h"

#include "DeviceAddress.h"
#include "GeneralOptions.h"
#include "history/SafeWriteOptions.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class CDefinitionFrame;
class ChangeHistory;
class CSingleInstance;
class CDeviceFont;
class CHelp;
class QPrinter;

class InternetSession;
class QWidget;
class UserInterface;
struct DocumentType;

class CquillTrakApp : public QObject, public FrameHost {
    Q_OBJECT
public:
    static constexpr int kRecentFileCount = 8;
    static constexpr int kFtpTimeoutMs = 3000;

    // Makes the user interface of a new frame; by default the dialogs of the
    // desktop user interface, its status texts in the frame's panes.
    using UiFactory = std::function<std::unique_ptr<UserInterface>(CDocFrame&)>;

    // initialiseNetwork sets up the FTP library; when it fails the application runs without
    // an Internet session and says so when its first window appears.
    explicit CquillTrakApp(const std::function<bool()>& initialiseNetwork = {});
    ~CquillTrakApp() override;

    // The literal table; false when it cannot be initialised (start-up then ends).
    static bool InitLiteralTable();

    // Single instance: hands the file name to a running instance (true: this start is done)
    // or becomes the running instance, which then opens what later starts hand over.
    bool HandOverToRunningInstance(const QString& name, const QString& filePath);
    bool BecomeRunningInstance(const QString& name);

    void SetUiFactory(UiFactory factory) { m_uiFactory = std::move(factory); }
    // The user interface of a new frame: the factory's, else the frame's own dialogs.
    std::unique_ptr<UserInterface> MakeUserInterface(CDocFrame& frame) override;

    // Start-up shows its first window before any device exchange: the next configuration
    // document made or opened contacts its device only once its frame has been painted.
    void ConnectNextAfterFirstPaint() { m_connectNextAfterPaint = true; }

    // File New: a new configuration document in its own frame, shown.
    CMainFrame* NewConfiguration(const std::optional<DeviceAddress>& device = std::nullopt);
    // File New of a document type: the configuration, or a definition document titled
    // "<document name><n>" (n counts the type's new documents from 1). nullptr when the type
    // has no editor.
    CDocFrame* NewDocument(int typeId) override;
    // Opens a document file in its own frame (or activates the frame that has it); the type is
    // the one whose extension the file has, without regard to case, and a configuration for
    // any other extension. nullptr when it cannot be loaded or its type has no editor: the
    // failure is shown through ui when given, else over the main frame (a configuration's
    // load failure over its own frame's user interface, as always).
    CDocFrame* OpenFile(const QString& path, UserInterface* ui = nullptr) override;
    // OpenFile for a configuration data file: its frame, nullptr when the file did not open
    // as a configuration.
    CMainFrame* OpenDocumentFile(const QString& path) override;
    // File Open: asks through ui for a file of any type with an editor, then opens it.
    void OnFileOpen(UserInterface& ui) override;
    // Exit: closes every frame, each with its save prompt; stops at the first refusal.
    bool CloseAllFrames() override;

    void About(QWidget* parent) override;
    void OnGeneralOptions(QWidget* parent) override;
    // Stores new options, writes all seven keys and refreshes every configuration document.
    void ApplyOptions(const GeneralOptions& options);

    GeneralOptions& Options() override { return m_options; }
    // The change history that every write to a device is recorded in, opened on first use
    // (in the main thread, where the frames write); nullptr with *error when it cannot be.
    ChangeHistory* History(QString* error = nullptr) override;
    // How a write to a device is made safe: backups as General Options say, and this history.
    // nullopt, after telling the user through ui, when the history cannot be kept (nothing is
    // to be written then, backups or not).
    std::optional<SafeWriteOptions> SafeWrites(UserInterface& ui) override;
    bool UpdateCheckFlag() const override { return m_updateCheck; }
    // Enables or disables Check for Updates (the flag is cleared when the first frame is shown).
    void SetUpdateCheckFlag(bool on) { m_updateCheck = on; }
    // The one Internet session of every FTP connection, made with the application object;
    // nullptr when the network could not be initialised.
    InternetSession* Internet() const override { return m_internet.get(); }

    // The printer of Print, Print Preview and Print Direct, with the page set up by Print Setup.
    QPrinter& Printer() override;
    void OnPrintSetup(QWidget* parent) override;
    // Print and print-to requests (--print, --print-to, or handed over by a later start): prints
    // the file on the target (CPrinterTarget): a configuration's parameter listing, a definition
    // document's pages; a file that is not open is opened for this without a window and closed
    // again. False with *error when it cannot be printed.
    bool PrintDocumentFile(const QString& path, const QString& target, QString* error);

    // Help (F1, Shift+F1, Help Topics) and the bundled device font, both set up at start-up.
    CHelp& Help() override { return *m_help; }
    const CDeviceFont& DeviceFont() const { return *m_font; }

    // The configuration document whose device a definition document is to use: none with no
    // configuration open, the one when only one is, else the one the user picks through ui
    // from a list of all of them in the order they were opened (nullptr when none is picked).
    CMainFrame* ChooseConfigurationDocument(UserInterface& ui) const override;

    // The open documents of every type (terminal frames are not documents).
    int CountOpenDocuments() const;
    // The configuration documents' frames, in the order they were opened.
    QList<CMainFrame*> Frames() const;
    bool HasConfigurationDocument() const override { return !m_frames.isEmpty(); }
    // The definition documents' frames, in the order they were opened.
    QList<CDefinitionFrame*> DefinitionFrames() const { return m_definitionFrames; }
    CDocFrame* MainFrame() const { return m_mainFrame; }

    QStringList RecentFiles() const override;
    void AddToRecentFileList(const QString& path) override;
    void RemoveFromRecentFileList(const QString& path);

    // Frame bookkeeping.
    void SetMainFrame(CDocFrame* frame) override;
    void FrameClosing(CDocFrame* frame) override;
    void FrameDestroyed(CDocFrame* frame) override;

private:
    CMainFrame* MakeFrame();
    // A definition frame of the type with an empty document, not shown; nullptr without editor.
    CDefinitionFrame* CreateDefinitionFrame(const DocumentType& type);
    CDefinitionFrame* OpenDefinition(const DocumentType& type, const QString& path, UserInterface& ui);
    // The print of one file on a printer set up: false with *error when the file cannot be
    // opened (or, for a definition, its type has no editor or does not print); false with
    // *error empty when printing itself failed.
    bool PrintConfigurationFile(const QString& full, QPrinter& printer, QString* error);
    bool PrintDefinitionFile(const DocumentType& type, const QString& full, QPrinter& printer, QString* error);
    void ShowFrame(CDocFrame* frame, UserInterface& ui);
    // Where messages go that belong to no frame of their own: the main frame's user interface.
    UserInterface& MessageUi();
    void WriteRecentFiles(const QStringList& files) const;

    GeneralOptions m_options;
    std::unique_ptr<ChangeHistory> m_history;
    bool m_updateCheck = false;
    bool m_firstWindowShown = false;
    bool m_connectNextAfterPaint = false;
    QList<CMainFrame*> m_frames;
    QList<CDefinitionFrame*> m_definitionFrames;
    QMap<int, int> m_untitledCount; // per document type, as the new documents are numbered
    std::unique_ptr<UserInterface> m_fallbackUi;
    QPointer<CDocFrame> m_mainFrame;
    std::unique_ptr<CSingleInstance> m_instance;
    UiFactory m_uiFactory;
    std::unique_ptr<CDeviceFont> m_font;
    std::unique_ptr<CHelp> m_help;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<InternetSession> m_internet;
};
