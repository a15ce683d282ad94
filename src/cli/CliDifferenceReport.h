// Prints the differences of two configurations for diff and compare: per section a heading
// and one line per program code with both sides, each named by its label (the file names, or
// "file" and "device") with its value text (option codes with their option's text, as show
// lists them) and security level; or, with --json, {"a": label, "b": label, "equal": bool,
// "differences": [...]} with trimmed values. Returns the exit code: 0 equal, 1 different.
#pragma once

#include "CliCommand.h"
#include "ConfigComparison.h"

#include <vector>

struct DifferenceLabels {
    QString a;
    QString b;
};

int PrintDifferenceReport(const std::vector<ConfigComparison::Difference>& differences, const DifferenceLabels& labels,
                          CliContext& ctx, bool json);
