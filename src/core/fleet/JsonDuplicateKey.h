// Finds a key that occurs twice in one object of a JSON text. QJsonDocument accepts such a
// text and silently keeps the last value, so a file someone edited by hand could say one thing
// and do another. Meant for text QJsonDocument has already accepted: it follows only strings,
// objects and arrays, in one pass with a stack on the heap (no recursion), so its cost is
// linear in the text however deep it nests. Keys are compared as their decoded text, so
// "a" and "\u0061" are the same key.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class JsonDuplicateKey {
public:
    // One step from the top of the document to the object holding the key: a key of an
    // object, or an index (from 0) of an array.
    struct Step {
        QString key;
        int index = -1; // >= 0 for an array element
    };
    struct Found {
        QString key;
        std::vector<Step> path;
        // The path as text, e.g. devices[2].overrides[0]; empty for the top object.
        QString PathText() const;
    };

    // The first duplicate key in text order, or nullopt when every object's keys are unique.
    static std::optional<Found> Find(const QByteArray& json);
};
