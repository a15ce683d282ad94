// The equation set commands that live beside `quarrant eq`: sending and fetching a set, and
// building and reading its device image for `quarrant image`.
#pragma once

#include "CliCommand.h"

// quarrant eq send|fetch FILE.EQF --device tcp:A.B.C.D --access-code CODE [--ftp-port N]
int EqSend(const QStringList& args, CliContext& ctx);
int EqFetch(const QStringList& args, CliContext& ctx);

// The equation row of `quarrant image`: a .EQF file to the EQUATION.CFG image, and a
// fetched image to a new .EQF file (written only when complete). Failures set *error.
bool BuildEquationImageFile(const QString& docPath, QByteArray* image, QString* error);
bool ReadEquationImageFile(QByteArrayView image, const QString& outPath, QString* error);
