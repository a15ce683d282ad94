// The report and display commands of the command-line tool (quarrant report ... and quarrant
// display ...), which share everything but the document kind, and the image functions of the
// two kinds for quarrant image.
#pragma once

#include "CliCommand.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// quarrant report|display new|add|show|send|fetch ...
int RunDefinitionCommand(const QStringList& args, CliContext& ctx, bool display);

// The device image of a definition file; false with *error when the file cannot be read or an
// item cannot be encoded.
bool BuildReportImageFile(const QString& docPath, QByteArray* image, QString* error);
bool BuildDisplayImageFile(const QString& docPath, QByteArray* image, QString* error);
// A device image read into a new definition document saved at outPath.
bool ReadReportImageFile(QByteArrayView image, const QString& outPath, QString* error);
bool ReadDisplayImageFile(QByteArrayView image, const QString& outPath, QString* error);
