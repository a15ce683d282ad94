// Offline store or device write of an accepted parameter edit (see OnlineParamEdit.h).
#include "OnlineParamEdit.h"

#include "CommStatusText.h"
#include "ExchangeObserverScope.h"
#include "history/CommandAddress.h"
#include "CquillTrakDoc.h"
#include "LiteralTable.h"
#include "ParamEdit.h"
#include "Section.h"
#include "UserInterface.h"
#include "ValueFormat.h"
#include "VandtProtocol.h"
#include "WaitCursor.h"
#include "history/ChangeRecorder.h"

namespace {

// One exchange; the status (0 accepted). A command that did not go out fails with the port's
// status, or an I/O failure when the port kept none.
int Exchange(VandtProtocol& link, const QString& command)
{
    if (!link.Send(command.toLatin1()))
        return link.Status() != CommOk ? link.Status() : 6;
    QByteArray reply;
    return link.Receive(reply);
}

} // namespace

QString OnlineParamEdit::ValueCommand(const DBParam& p, const QString& valueText)
{
    return QStringLiteral("PC %1 %2").arg(CommandAddress::Text(p), valueText);
}

QString OnlineParamEdit::LevelCommand(const DBParam& p, int level)
{
    return QStringLiteral("XC %1 %2").arg(CommandAddress::Text(p)).arg(level);
}

QString OnlineParamEdit::LevelFailureMessage(const DBParam& p, int level)
{
    const SectionInfo* section = Section(p.section);
    const QString title = section ? QString::fromLatin1(section->title) : QString();
    const QString device = p.def && p.def->nameLiteral >= 0 ? LiteralText(p.def->nameLiteral) : QString();
    return QStringLiteral("Unable to set security level %1 for %2 %3\n").arg(level).arg(title, device);
}

bool OnlineParamEdit::Apply(CquillTrakDoc& doc, VandtProtocol* link, UserInterface& ui, DBParam& p,
                            const QString& valueText, int level, ChangeRecorder* recorder)
{
    if (!p.def)
        return false;
    const ParamDef& def = *p.def;
    const bool hasLevel = def.HasSecurityLevel() && level >= 1 && level <= 3;

    if (doc.connectionState < CquillTrakDoc::ReadOnly) {
        if (std::optional<QString> message = ParamEdit::StoreOffline(doc.Image(), p, valueText,
                                                                     hasLevel ? std::optional<int>(level) : std::nullopt)) {
            ui.MessageBox(*message);
            return false;
        }
        doc.SetModifiedFlag(true);
        return true;
    }

    // The device gets only what the dialog would accept: a read-only program code or a value
    // that fails its check is refused here as well, before anything is sent.
    if (def.IsReadOnly()) {
        ui.MessageBox(ParamEdit::ReadOnlyMessage());
        return false;
    }
    QString text = valueText;
    if (std::optional<QString> message = ParamEdit::CheckValue(def, text)) {
        ui.MessageBox(*message);
        return false;
    }
    if (!link) {
        ui.MessageBox(CommStatusText(6));
        return false;
    }

    // Whether the device's level is known after this edit: it was, or an "XC" below sets it.
    const bool levelKnown = !CommandAddress::CarriesSecurityLevel(p) || doc.FromDevice(p);
    // The recorder watches the link for the edit: it records the "PC" and "XC" below as they go.
    const ExchangeObserverScope watched(link, recorder);
    {
        WaitCursor wait(ui);
        if (recorder)
            recorder->PrepareEdit(doc, *link, p);
        const int status = Exchange(*link, ValueCommand(p, text));
        // A refusal leaves device and document as they were; a lost reply leaves the device's
        // value unknown.
        if (status != CommOk && status != CommRejected)
            doc.UnmarkFromDevice(p);
        // The record carries the value sent; the document takes it only when accepted.
        if (recorder && recorder->Failed())
            ui.MessageBox(QStringLiteral("The change history could not record this change: %1\nNothing more is sent.")
                              .arg(recorder->Error()));
        if (status != CommOk) {
            link->ShowErrorBox(ui);
            return false;
        }
    }
    if (!StoreValue(doc.Image(), p, text)) {
        ui.MessageBox(QStringLiteral("Unable to store the value of %1.").arg(def.DisplayName()));
        return false;
    }
    p.programmed = 1;
    doc.SetModifiedFlag(true);
    if (levelKnown)
        doc.MarkFromDevice(p);
    else
        doc.UnmarkFromDevice(p);

    // No command goes out that the history could not keep.
    if (hasLevel && level != doc.GetSecurityLevel(p) && !(recorder && recorder->Failed())) {
        int status;
        {
            WaitCursor wait(ui);
            status = Exchange(*link, LevelCommand(p, level));
        }
        if (status == CommOk) {
            doc.SetSecurityLevel(p, static_cast<uint8_t>(level));
            if (CommandAddress::CarriesSecurityLevel(p))
                doc.MarkFromDevice(p);
        } else {
            // Refused, the device keeps its level; lost, it may hold either.
            if (status != CommRejected)
                doc.UnmarkFromDevice(p);
            ui.MessageBox(LevelFailureMessage(p, level));
        }
    }
    return true;
}
