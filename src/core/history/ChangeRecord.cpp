// The outcome names of a change record (see ChangeRecord.h).
#include "ChangeRecord.h"

namespace {

struct OutcomeEntry {
    ChangeRecord::Outcome outcome;
    const char* name;
};

// The one table both lookups read, so each outcome and its stored name map to each other in both
// directions.
constexpr OutcomeEntry kOutcomes[] = {
    {ChangeRecord::Outcome::Accepted, "accepted"},
    {ChangeRecord::Outcome::Rejected, "rejected"},
    {ChangeRecord::Outcome::Failed, "failed"},
    {ChangeRecord::Outcome::NotTaken, "not taken"},
};

} // namespace

QString ChangeRecord::OutcomeName(Outcome outcome)
{
    for (const OutcomeEntry& e : kOutcomes) {
        if (e.outcome == outcome)
            return QString::fromLatin1(e.name);
    }
    // An outcome missing from the table gets an empty name.
    return QString();
}

bool ChangeRecord::OutcomeFromName(const QString& name, Outcome* outcome)
{
    for (const OutcomeEntry& e : kOutcomes) {
        if (name == QLatin1String(e.name)) {
            *outcome = e.outcome;
            return true;
        }
    }
    // A name that matches no entry exactly (case included) leaves *outcome unchanged.
    return false;
}
