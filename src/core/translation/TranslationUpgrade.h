// Brings the translations of a file written for an older literal table up to the current
// one. The known file versions are 0.0, 0.01 ... 0.09 and 0.1; step s turns a file of the
// s-th version into one of the next by inserting empty translations where literals were added
// to the table. The change lists of the steps are data in TranslationUpgrade.cpp.
#pragma once

#include <QByteArray>
#include <QList>
#include <span>

class TranslationUpgrade {
public:
    // The position of a file version in the list of known versions, or -1.
    static int VersionIndex(float version);
    static int KnownVersionCount();
    // The change list of step s (empty for steps without changes and for unknown steps).
    static std::span<const int> ChangeList(int step);
    // Applies one change list to the translations.
    static void ApplyStep(std::span<const int> changes, QList<QByteArray>& translations);
    // Applies every step from the file's version on; false (translations unchanged) when the
    // version is not a known one.
    static bool Upgrade(float version, QList<QByteArray>& translations);
};
