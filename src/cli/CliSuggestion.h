// The names closest to a mistyped word, for "did you mean ...?": the edit distance
// (insertions, deletions, substitutions and swaps of neighbours, each costing one) between the
// word and every name of a table.
//
// Invariant: a name is offered only when it is within a third of its length (at least 1,
// at most 3 edits) of the word, or starts with the word; the closest come first, in table
// order among equals.
#pragma once

#include <QString>
#include <QStringList>

// The edit distance of two words, compared case-blind.
int EditDistance(const QString& a, const QString& b);

// The names of the table worth offering for word, closest first (at most three).
QStringList ClosestNames(const QString& word, const QStringList& names);

// "unknown KIND 'WORD'; did you mean A or B?" (without the question when none is close).
QString UnknownWordText(const QString& kind, const QString& word, const QStringList& names);
