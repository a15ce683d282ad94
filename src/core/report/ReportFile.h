// The report (.RPF) and display (.DPF) definition files: the document header, five settings,
// the 43-byte title, then the item list in the object-list encoding (a count, the class tag
// 0xFFFF / schema 0 / class name before the first item, 0x8001 before every later one) with a
// 66-byte record per report item, 74 per display item. All integers little-endian.
//
// Writing cuts the title to 42, formats to 13 and texts to 23 characters. Loading never trusts
// the data: counts are checked against the bytes that are there, every read is bounded, and
// the document is changed only when the whole file was read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CReport;

namespace ReportFile {

constexpr int kItemRecordSize = 66;
constexpr int kDisplayItemRecordSize = 74;
// The message of a file that is not a definition of the document's kind or ends early.
inline constexpr char kUnexpectedFormat[] = "Unexpected file format.";

QByteArray Store(const CReport& doc);
// Replaces the document's settings and items with the file's; false (document unchanged)
// with *error set for a wrong magic, a bad class tag or data that ends early.
bool Load(CReport& doc, QByteArrayView data, QString* error = nullptr);

} // namespace ReportFile
