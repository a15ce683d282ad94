// Fuzz target: arbitrary bytes as a fleet file (beside it a template, base.qcf, that entries
// may name). Besides the sanitizers' checks it asserts that a file the loader accepts has no
// key written twice in any object, unique device names, and every device keeping at least
// the codes that identify one device. The duplicate-key scan also runs on the raw bytes,
// JSON or not, as it must stay safe on any text.
#include "FuzzScratch.h"
#include "CquillTrakDoc.h"
#include "fleet/FleetFile.h"
#include "fleet/FleetIdentityCodes.h"
#include "fleet/JsonDuplicateKey.h"

#include <QFile>
#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool templateSaved = CquillTrakDoc().SaveFile(FuzzScratchPath(QStringLiteral("base.qcf")));
    if (!templateSaved)
        std::abort();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<JsonDuplicateKey::Found> duplicate = JsonDuplicateKey::Find(text);

    const QString path = FuzzScratchPath(QStringLiteral("fleet.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        std::abort();
    file.close();
    QString error;
    const std::optional<std::vector<FleetDevice>> devices = FleetFile::Load(path, &error);
    if (!devices)
        return 0;
    if (duplicate || devices->empty())
        std::abort();
    QSet<QString> names;
    const size_t identity = FleetIdentityCodes::Codes().size();
    for (const FleetDevice& d : *devices) {
        if (names.contains(d.name.toLower()) || d.keep.size() < identity)
            std::abort();
        names.insert(d.name.toLower());
    }
    return 0;
}
