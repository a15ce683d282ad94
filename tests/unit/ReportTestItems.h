// Items for the report tests, made the way the item dialog makes them.
#pragma once

#include "CReport.h"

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
