// The frame of a configuration document as the windows that work on it see it: the document,
// its device connection and its user interface, and the refresh of its views. The terminal
// emulator, the change history and the comparison with the device are owned by such a frame,
// and the definition editors read and write through its device; none of them knows the
// concrete frame (CMainFrame) that the application makes.
//
// Invariants: the connection lives as long as the frame, and the document as long as the
// connection; a window that keeps a reference to the frame is closed or destroyed with it.
#pragma once

#include "frame/CDocFrame.h"

class CquillTrakDoc;
class DeviceConnection;
class UserInterface;

class CConfigurationFrame : public CDocFrame {
    Q_OBJECT
public:
    ~CConfigurationFrame() override = default;

    virtual CquillTrakDoc& Document() = 0;
    virtual DeviceConnection& Connection() = 0;
    virtual UserInterface& Ui() = 0;
    // Refills the views after the document changed (device operations, options).
    virtual void UpdateAllViews() = 0;

protected:
    explicit CConfigurationFrame(FrameHost& host, QWidget* parent = nullptr) : CDocFrame(host, parent) {}
};
