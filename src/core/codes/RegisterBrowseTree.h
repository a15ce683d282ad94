// What the register browser offers, as plain data: the directory nodes in the order the tree
// shows them and, under each, the registers in the order of their labels.
//
// Order: the register table is scanned type slot by type slot (0-9) and, within a slot,
// directory by directory (0-35). A directory's node is made the first time a non-empty entry
// of that directory is met; entries of directory 4 (access codes) and of command directories
// are never offered. Run-data nodes stand before all configuration nodes; within each kind the
// nodes keep the order in which the scan first met them, not directory-number order. Children
// are sorted by label, case ignored (equal labels keep table order).
//
// With the numeric-only filter, Text registers are left out but their directory's node is
// still made, so a directory that holds only Text registers shows as an empty node.
#pragma once

#include "ParamDef.h"

#include <QString>
#include <vector>

struct RegisterBrowseNode {
    int directory = 0;
    QString title;
    std::vector<const ParamDef*> children;
};

// The label a register has in the browser: its name without the read-only mark.
QString RegisterBrowseLabel(const ParamDef& def);

std::vector<RegisterBrowseNode> RegisterBrowseTree(bool numericOnly);
