// Export of a configuration document as text, CSV or JSON, for review and version control:
// the link settings, then every programmed program code, one line or record each, ordered by
// section (0 to 17, as the tree shows them), program code number and instance, with its value
// text and security level. The output depends on nothing but the document, so two exports of
// similar documents differ only in the lines of the codes that differ. CSV and JSON carry all
// a document holds and build it back with DocumentImport; text is for reading.
#pragma once

#include "ExchangeRow.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class CquillTrakDoc;

class DocumentExport {
public:
    enum class Format { Text, Csv, Json };

    // "text", "csv" or "json".
    static std::optional<Format> ParseFormat(const QString& name);

    // The programmed program codes of doc in export order. With base, only those that are not
    // programmed in base or whose value text or level differ from base's.
    static std::vector<ExchangeRow> Rows(const CquillTrakDoc& doc, const CquillTrakDoc* base = nullptr);

    // The whole export (UTF-8).
    static QByteArray Write(const CquillTrakDoc& doc, Format format, const CquillTrakDoc* base = nullptr);

    // The CSV column names, in the order export writes them.
    static const char* const kCsvColumns[6];
};
