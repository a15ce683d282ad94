// The user interface of one device's work in a fleet run: it shows nothing and asks nobody
// (several devices run at once, so no question could be answered in context). Every message
// is kept, so the device's result can say why it failed; a failed exchange is answered Abort,
// other questions No or Cancel, and nothing is ever chosen or typed in.
#pragma once

#include "UserInterface.h"

#include <QStringList>

class FleetUserInterface : public UserInterface {
public:
    int MessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
    void ProgressBegin(const QString&, const QString&, int, int) override {}
    void ProgressSetText(const QString&) override {}
    void ProgressSetPos(int) override {}
    void ProgressStep() override {}
    bool ProgressCancelled() override { return false; }
    void ProgressFinish(const QString&, bool) override {}
    void ProgressEnd() override {}
    void Pump() override {}
    std::optional<QString> ChooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> ChooseOpenFile(const QString&, const QString&) override { return {}; }
    std::optional<QString> AskAccessCode(const QString&) override { return {}; }
    int ChooseFromList(const QString&, const QStringList&) override { return -1; }
    void SetStatusText(int, const QString&) override {}
    void SetWaitCursor(bool) override {}

    // The last message shown, on one line; empty when there was none.
    QString LastMessage() const { return m_messages.isEmpty() ? QString() : m_messages.back(); }

private:
    QStringList m_messages;
};
