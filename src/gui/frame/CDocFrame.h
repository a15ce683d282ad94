// A top-level frame window of one document: toolbar, status bar with the five panes (message,
// connection state, port, CAP, NUM) and the command actions by their ids. The frame that was
// shown or activated last is the application's main window. An idle timer refreshes the
// connection indicator and the enabled state of the commands; a plain frame (no configuration
// document) keeps its state and port panes empty. The commands and the File menu that every
// document frame shares (New of each document type, Open, Save, Print, recent files, Exit,
// Help) are made here, so the configuration and definition frames offer the same ones. The
// application commands go to the frame's FrameHost; a frame knows nothing else of the
// application.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QTimer>

#include <functional>

class FrameHost;
class QLabel;
class QMenu;
class QToolBar;
class UserInterface;

class CDocFrame : public QMainWindow {
    Q_OBJECT
public:
    // Status-bar panes as the UserInterface seam numbers them.
    static constexpr int kStatePane = 0;
    static constexpr int kPortPane = 1;
    static constexpr int kMessagePane = 2;

    explicit CDocFrame(FrameHost& host, QWidget* parent = nullptr);
    ~CDocFrame() override;

    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    // The tool tip of the state or port pane.
    void SetPaneToolTip(int pane, const QString& text);
    QString PaneToolTip(int pane) const;

    // The action of a command id, nullptr when the frame has none.
    QAction* Command(int id) const { return m_commands.value(id, nullptr); }

    // Runs the idle update at once: connection indicator and command states.
    void UpdateIdle();

    // The kind of window whose geometry the settings keep (WindowGeometry); empty: not kept.
    QString GeometryName() const { return m_geometryName; }
    // Applies the geometry saved for the frame's kind before it is first shown; false when
    // none was saved (or the frame's kind keeps none).
    bool RestoreSavedGeometry();

    // The program hosting the frame: the application commands and the frame bookkeeping.
    FrameHost& Host() const { return m_host; }
    // The user interface the frame's application commands use (ConnectApplicationCommands);
    // nullptr before they are connected.
    UserInterface* CommandUi() const { return m_commandUi; }

protected:
    // The save prompt of the close rule, the same for every document kind: true when the
    // frame may close (nothing to save, No, or Yes and save succeeded).
    static bool AskToSave(UserInterface& ui, bool modified, const QString& title, const std::function<bool()>& save);
    // Adds a command action (disabled until a handler is connected) with optional shortcuts.
    QAction* AddCommand(int id, const QString& text, const QList<QKeySequence>& keys = {});
    // The commands every document frame shares: the File New entry of every document type and
    // the disabled Driver Database entry, Open, Save, Save As, Print, Print Preview, Print
    // Setup, Print Direct, Exit, Help Topics, About, Help (F1) and Context Help (Shift+F1).
    void AddDocumentCommands();
    // Connects the application's commands among them: New of each type (enabled on idle while
    // the type has an editor), Open (the file chosen through ui), Print Setup, Exit, Help
    // Topics, Help, Context Help and About. The document's own (Save, Print...) stay the
    // frame's to connect.
    void ConnectApplicationCommands(UserInterface& ui);
    // The File menu: New (every type), Open, Close (withClose), Save, Save As | Print, Print
    // Preview, Print Setup | the recent files, rebuilt on each opening | Exit.
    QMenu* CreateFileMenu(bool withClose);

    // The toolbar of every frame: New, Open, Save | Print | Cut, Copy, Paste | Read Selected
    // Folder, Read All | Dump Selected Folder, Dump All | About. Commands must exist.
    void CreateToolBar();

    // The connection indicator: a plain frame has no configuration document, so both panes
    // stay empty.
    virtual void UpdateIndicator();
    virtual void UpdateCommands() {}

    void changeEvent(QEvent* event) override;
    // Keeps the geometry of a frame whose kind has a name.
    void hideEvent(QHideEvent* event) override;
    void SetGeometryName(const QString& name) { m_geometryName = name; }
    // Takes the panes that a definition document's frame never fills out of its status bar:
    // CAP, NUM and the port pane, and the state pane too unless the view shows its position
    // there. Texts set on a dropped pane are kept but not shown.
    void DropEmptyPanes(bool keepStatePane);

    QToolBar* m_toolBar = nullptr;

private:
    // The CAP and NUM panes (LockKeyState).
    void UpdateLockPanes();
    // File New of each type: enabled while the type has an editor.
    void UpdateFileNewCommands();

private:
    FrameHost& m_host;
    QLabel* m_statePane = nullptr;
    QLabel* m_portPane = nullptr;
    QLabel* m_capPane = nullptr;
    QLabel* m_numPane = nullptr;
    QMap<int, QAction*> m_commands;
    QString m_geometryName;
    bool m_hasDocumentCommands = false;
    UserInterface* m_commandUi = nullptr;
    QTimer m_idle;
};
