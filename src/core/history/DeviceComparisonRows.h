// The rows of the "Compare with Device" window: every program code whose value text or
// security level differ between a configuration file and the device (read-only codes, the
// device's clock, left out), with the file's, the device's and the last backup's value, and a
// tick per row. The ticked rows are what "Write ticked to device" writes and what "Take ticked
// from device" copies into the file.
//
// Invariants: the rows point into the documents they were built from, which outlive them; a
// row's value texts are those the parameter list shows ("04 Printer"), empty when the code is
// not programmed on that side, followed by the level on every side of a row whose levels
// differ; rows are in chain order; a new row starts unticked, and a rebuild keeps the ticks of
// the codes that still differ.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class CquillTrakDoc;
struct DBParam;

struct DeviceComparisonRow {
    const DBParam* file = nullptr;   // in the file's document
    const DBParam* device = nullptr; // the same program code in the device's document
    int section = 0;                 // as the tree shows it: 14 to 17 for the recipes
    QString code;                    // "SECTION/CODE", as the command line names it
    QString description;
    QString fileValue;
    QString deviceValue;
    QString backupValue; // empty without a backup
    bool ticked = false;
};

class DeviceComparisonRows {
public:
    // The rows of file against device; backup (may be null) fills the backup column. Codes
    // ticked before stay ticked while they still differ.
    void Build(const CquillTrakDoc& file, const CquillTrakDoc& device, const CquillTrakDoc* backup);

    const std::vector<DeviceComparisonRow>& Rows() const { return m_rows; }
    int Count() const { return int(m_rows.size()); }
    // Ticks or unticks a row; false for a row that does not exist.
    bool SetTicked(int row, bool ticked);
    void TickAll(bool ticked);
    int TickedCount() const;

    // The ticked program codes as doc holds them (the file's document, the device's or any
    // other of the same chain), in chain order: what a write or a read-back walks.
    std::vector<DBParam*> Ticked(const CquillTrakDoc& doc) const;
    // The ticked program codes as "SECTION/CODE" texts, in chain order.
    QStringList TickedCodes() const;

    // "Take ticked from device": the device's value, programmed flag and level of every ticked
    // row into file (the document the rows were built from). Marks file modified when anything
    // was taken; returns how many codes were taken.
    int TakeTicked(CquillTrakDoc& file, const CquillTrakDoc& device) const;

    // The row's cell text of one side: the value as the list shows it, and the level after it
    // when withLevel ("04 Printer, level 2"); empty when not programmed.
    static QString SideText(const CquillTrakDoc& doc, const DBParam& p, bool withLevel);

private:
    std::vector<DeviceComparisonRow> m_rows;
};
