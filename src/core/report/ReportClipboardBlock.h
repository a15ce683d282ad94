// The block that Copy, Cut and dragging put on the clipboard in the private format
// "QuillTrakReportEntry": a 278-byte report block (reference, data register, 255-byte text,
// 15-byte format) or a 286-byte display block (the same plus font and attribute). The
// reference is a token the running program gives the copy it keeps for pasting; it means
// nothing to another program. Integers little-endian.
//
// A block of the other kind is accepted: a report block pasted into a display gives font 0
// and attribute 3; a display block pasted into a report simply has its extra fields ignored.
#pragma once

#include "RegisterTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class ReportItem;

struct ReportClipboardBlock {

    static constexpr int kReportSize = 278;
    static constexpr int kDisplaySize = 286;
    static constexpr int kTextSize = 255;
    static constexpr int kFormatSize = 15;

    // The registered format name and the MIME type it travels under.
    static QString FormatName() { return QStringLiteral("QuillTrakReportEntry"); }
    static QString MimeType() { return QStringLiteral("application/x-qt-windows-mime;value=\"QuillTrakReportEntry\""); }

    ReportClipboardBlock() = default;
    // The block of an item; display sizes the block for a display view.
    ReportClipboardBlock(const ReportItem& item, quint32 reference, bool display);

    QByteArray Encode() const;
    // Any block of at least 278 bytes; font and attribute are read when 286 bytes are there.
    // Texts end at their first NUL or their field's end. None for a shorter block.
    static std::optional<ReportClipboardBlock> Decode(QByteArrayView data);

    quint32 reference = 0;
    RegisterId dataRegister = 0;
    QString text;
    QString format;
    int font = 0;
    int attribute = 3;
    bool display = false;
};
