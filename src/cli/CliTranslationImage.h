// The translation row of "quarrant image": a .LGF file into its device image
// "LANGUAGE.CFG", and such an image back into a .LGF file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The image of a .LGF file; false with *error set when the file cannot be read.
bool BuildTranslationImageFile(const QString& docPath, QByteArray* image, QString* error);
// Checks an image (structure, work-buffer bound, CRC) and writes it as a .LGF file; false
// with *error set (and nothing written) when it is refused.
bool ReadTranslationImageFile(QByteArrayView image, const QString& outPath, QString* error);
