// Items for the report tests, made the way the item dialog makes them.
#pragma once

#include "CReport.h"

// Registers the report tests place items on.
constexpr RegisterId kUserFloat3 = 0x041F0003;      // Float, 50 instances
constexpr RegisterId kBatchStatus = 0x060F0200;     // UInt8 with an option list
constexpr RegisterId kAverageFlowRate = 0x04100000; // Float, no instances, directory 16

// Adds an item of a type on a register at a 0-based position, with the sample text the
// dialog computes when the register is chosen.
inline ReportItem* AddRegisterItem(CReport& doc, int line, int column, RegisterId id, int type = ReportItem::Value)
{
    auto item = doc.NewItem(line, column, QString());
    item->SetItemType(type);
    item->SetDataRegister(id);
    item->ComputeSampleText(true);
    return doc.AddItem(std::move(item));
}
