// The device images of report layouts (TRANSRPT.CFG) and display layouts (USERDISP.CFG):
// a 50-byte header record, one 50-byte record per item, a 50-byte zero terminator, the texts
// of the text records each with a NUL, one zero byte, and the CRC-32 of all that, big-endian
// like every number in the image.
//
// Building never emits a record the device would misread: an item whose data register names
// no register, whose type is unknown, or whose position does not fit the record is refused
// with a message naming its line and column, and a layout whose lines per page or columns do
// not fit the header's bytes is refused as well. Report images end with a form-feed text when the
// report asks for one; that item exists only in the image. Register instances are 0-based in
// the image and 1-based in documents.
//
// Parsing checks the CRC first and then trusts nothing: every record and string is read
// within the data, and a document is changed only when the whole image was read.
#pragma once

#include "RegisterTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

class CReport;
class ConfigImage;

namespace ReportImage {

constexpr int kRecordSize = 50;
constexpr int kCrcSize = 4;
// The most a fetched image may hold; the reader looks at no more.
constexpr int kMaxImageSize = 65000;

enum Code : uint32_t {
    Terminator = 0,
    OffsetValue = 0xFFF2,
    RunValue = 0xFFF3,
    ValueAsText = 0xFFF7,
    FixedText = 0xFFF8,
    Description = 0xFFF9,
    Value = 0xFFFC,
};

// Register ids between the document's 1-based and the image's 0-based instances. Only ids of
// registers with instances change; an instance of 0 stays 0 on the way out.
RegisterId ToImageId(RegisterId id);
RegisterId FromImageId(RegisterId id);

// Called after each record and each text with the bytes written so far; false cancels.
using Progress = std::function<bool(int bytesWritten)>;

// The image's size with its CRC, for the document as it stands (form-feed text included).
int ImageSize(const CReport& doc);

// The image of a document; none with *error set when an item cannot be encoded, or with
// *error empty when progress cancelled.
std::optional<QByteArray> Build(const CReport& doc, QString* error, const Progress& progress = {});

// Reads a fetched image into an empty document: settings, items in image order, the
// form-feed flag. Value-as-text items show the option that their register's value in config
// selects. False (document unchanged) with *error set for a CRC mismatch or an image that
// ends early.
bool Parse(CReport& doc, QByteArrayView image, const ConfigImage& config, QString* error);

} // namespace ReportImage
