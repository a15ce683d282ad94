// The device image of an equation set (EQUATION.CFG), big-endian: a 30-byte header, one
// 50-byte record per line that is not a comment, a 50-byte zero terminator, the constant
// area (float block, byte block padded to an even count, 4 zero bytes), one zero byte and the
// CRC-32 of everything before it.
//
// Building refuses sets the device cannot take (no lines, only comments, too many constants,
// too large, a temporary without its defining line) with the message the user sees. Reading
// checks the CRC and bounds every record and block by the data; it never reads past the end.
#pragma once

#include <QByteArray>
#include <QString>

class CEquationDoc;
class UserInterface;

class EquationImage {
public:
    static constexpr int kHeaderSize = 30;
    static constexpr int kRecordSize = 50;
    static constexpr int kMaxConstantBytes = 1000;
    static constexpr int kMaxImageSize = 12000;
    static constexpr int kMaxReadSize = 65000;
    static constexpr const char* kFileName = "EQUATION.CFG";
    static constexpr const char* kRemotePath = "CONFIG/EQUATION.CFG";

    static constexpr const char* kNoEntries = "No Entries Defined. Nothing to download.";
    static constexpr const char* kOnlyComments = "All lines contain comments. Nothing to download.";
    static constexpr const char* kTooManyConstants = "Constant data exceeds allowable size... reduce number of constants";
    static constexpr const char* kTooLarge = "Equation set too large for destination buffer - reduce size/simplify";
    static constexpr const char* kBadCrc = "CRC of returned equation set does not match expected value.";
    static constexpr const char* kDamaged = "The equation set image is damaged: its records or constants end early.";

    // The size estimate: E (header, records, terminator), C (constant area) and T = E + C + 1,
    // the size written into the header.
    struct Size {
        int records = 0;
        int constants = 0;
        int total = 0;
    };
    static Size EstimateSize(const CEquationDoc& doc);

    // The whole image with its CRC. On refusal returns false with *error the message. With a
    // user interface, the progress window counts the bytes and Cancel stops the build (false,
    // *error empty).
    static bool Build(const CEquationDoc& doc, QByteArray* image, QString* error, UserInterface* ui = nullptr);

    // Appends the lines of a fetched image to doc and takes its start-disabled flag. Messages about registers go through ui;
    // the progress window shows "Processing equations ..." and Cancel fails the read. On
    // failure returns false with *error the message (empty when cancelled) and doc unchanged.
    static bool Read(const QByteArray& data, CEquationDoc& doc, UserInterface& ui, QString* error);
};
