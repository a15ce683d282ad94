// Writes a document's bytes to its file through QSaveFile, so a failed or interrupted save
// never leaves a half-written file in place of the old one. Every document kind saves
// through here, with the same message on failure.
#pragma once

#include <QByteArray>
#include <QString>

// False (and *error set when given) when the file could not be written; the old file, if
// any, is then unchanged.
bool SaveDocumentFile(const QString& path, const QByteArray& bytes, QString* error);
