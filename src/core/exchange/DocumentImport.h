// Builds a configuration document from a CSV or JSON export (DocumentExport). Every row goes
// through the checks of the parameter edit dialogs (ParamEdit::CheckValue) before its value is
// stored; the first refused row ends the import with a message that names its line (CSV) or
// record (JSON) and the check's own message, and the caller then writes nothing. Read-only
// program codes (the device's clock) are taken as well: a document read from a device holds
// them, and only the dialogs, not a file, are kept from changing them.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class CquillTrakDoc;

class DocumentImport {
public:
    enum class Format { Csv, Json };

    // "csv" or "json" from a file name's suffix (case-insensitive); none for any other.
    static std::optional<Format> FormatForFile(const QString& path);

    // Empties doc as File New does and fills it from data. Returns the message of the first
    // refusal, or nothing when every row was stored.
    static std::optional<QString> Read(const QByteArray& data, Format format, CquillTrakDoc& doc);
};
