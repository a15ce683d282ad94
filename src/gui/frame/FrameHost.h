// What a frame asks of the program that hosts it: the application commands every frame offers
// (File New of a type, Open, Print Setup, Exit, About, General Options, Help), the printer and
// the recent files, the configuration documents a definition or tool window works with, the
// change history of device writes, the General Options, the Internet session, and the
// bookkeeping of the open frames. The application
// object implements it; frames and editors see nothing of the application beyond this.
//
// Invariants: a frame reports itself to its host while it lives (SetMainFrame on activation,
// FrameClosing when it closes, FrameDestroyed from its destructor) and never after.
#pragma once

#include "GeneralOptions.h"
#include "history/SafeWriteOptions.h"

#include <QStringList>
#include <memory>
#include <optional>

class CConfigurationFrame;
class CDocFrame;
class CHelp;
class ChangeHistory;
class InternetSession;
class QPrinter;
class QString;
class QWidget;
class UserInterface;

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The user interface of a new frame: dialogs over the frame, status texts in its panes.
    virtual std::unique_ptr<UserInterface> MakeUserInterface(CDocFrame& frame) = 0;

    // File New of a document type, shown; nullptr when the type has no editor.
    virtual CDocFrame* NewDocument(int typeId) = 0;
    // Opens a document file of any type in its own frame (or activates the frame that has it);
    // nullptr when it cannot be opened, the failure shown through ui (or over the main frame).
    virtual CDocFrame* OpenFile(const QString& path, UserInterface* ui) = 0;
    // Opens a file as a configuration document; nullptr when it did not open.
    virtual CConfigurationFrame* OpenDocumentFile(const QString& path) = 0;
    // File Open: asks through ui for a file, then opens it.
    virtual void OnFileOpen(UserInterface& ui) = 0;
    // Exit: closes every frame, each with its save prompt; false at the first refusal.
    virtual bool CloseAllFrames() = 0;

    virtual void About(QWidget* parent) = 0;
    virtual void OnGeneralOptions(QWidget* parent) = 0;
    virtual GeneralOptions& Options() = 0;
    // Whether Check for Updates is offered.
    virtual bool UpdateCheckFlag() const = 0;
    // The one Internet session of every FTP connection; nullptr without a network.
    virtual InternetSession* Internet() const = 0;
    virtual CHelp& Help() = 0;

    // The printer every frame prints on, and Print Setup of it.
    virtual QPrinter& Printer() = 0;
    virtual void OnPrintSetup(QWidget* parent) = 0;

    virtual QStringList RecentFiles() const = 0;
    virtual void AddToRecentFileList(const QString& path) = 0;

    // Whether any configuration document is open.
    virtual bool HasConfigurationDocument() const = 0;
    // The configuration document whose device a definition document is to use: the only one,
    // or the one the user picks through ui; nullptr when none is open or none is picked.
    virtual CConfigurationFrame* ChooseConfigurationDocument(UserInterface& ui) const = 0;

    // The change history of device writes; nullptr with *error when it cannot be opened.
    virtual ChangeHistory* History(QString* error = nullptr) = 0;
    // How a write to a device is made safe; nullopt, after telling the user, when it cannot be.
    virtual std::optional<SafeWriteOptions> SafeWrites(UserInterface& ui) = 0;

    // Frame bookkeeping.
    virtual void SetMainFrame(CDocFrame* frame) = 0;
    virtual void FrameClosing(CDocFrame* frame) = 0;
    virtual void FrameDestroyed(CDocFrame* frame) = 0;
};
