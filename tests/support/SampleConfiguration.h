// Test helper: a configuration that differs from the simulator's factory defaults in every
// writable program code (a value inside its range, level 2 wherever there is a level), and a
// readable description of the differences between two configurations.
#pragma once

#include "ConfigComparison.h"
#include "CquillTrakDoc.h"
#include "ScriptedUserInterface.h"
#include "ValueFormat.h"

#include <string>
#include <vector>

namespace testsupport {

// A configuration file opened into a document, with no one to answer its questions.
inline bool LoadDocument(CquillTrakDoc& doc, const QString& path)
{
    ScriptedUserInterface ui;
    return doc.OpenFile(path, ui);
}

// A value inside the program code's range, different from the simulator's factory default.
inline QString SampleValue(const DBParam& p)
{
    const ParamDef& def = *p.def;
    if (def.type == ValueType::Text)
        return QStringLiteral("R%1-%2").arg(p.instance).arg(p.number).left(int(def.maximum));
    const double v = double(def.minimum) + (double(def.maximum) - double(def.minimum)) / 3.0;
    if (IsIntegralType(def.Type()))
        return QString::number(qulonglong(v) + (def.maximum - def.minimum >= 1.0f ? 1 : 0));
    return QString::number(v, 'f', 2);
}

// A sample value in every writable program code and level 2 wherever there is a level; every
// program code is programmed.
inline void FillSamples(CquillTrakDoc& doc)
{
    for (DBParam* p = doc.Sections().Chain(); p; p = p->next) {
        if (!p->IsReadOnly())
            StoreValue(doc.Image(), *p, SampleValue(*p));
        doc.SetSecurityLevel(*p, 2);
        p->programmed = 1;
    }
}

// The first few differences, one a line, for a failure message.
inline std::string DescribeDifferences(const std::vector<ConfigComparison::Difference>& differences)
{
    std::string out;
    for (size_t i = 0; i < differences.size() && i < 5; ++i) {
        const auto& d = differences[i];
        out += std::string(d.param->def->name) + ": '" + d.a.value.toStdString() + "'/" + std::to_string(d.a.level)
            + " vs '" + d.b.value.toStdString() + "'/" + std::to_string(d.b.level) + "\n";
    }
    if (differences.size() > 5)
        out += "... " + std::to_string(differences.size()) + " differences in all\n";
    return out;
}

} // namespace testsupport
