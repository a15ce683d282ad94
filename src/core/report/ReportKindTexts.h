// What the device transfers of reports and displays call things: files, progress titles,
// messages and captions, one table row per kind of document.
#pragma once

#include <QString>

struct ReportKindTexts {
    const char* localFile;          // image written before an upload
    const char* remotePath;         // on the device's FTP server
    const char* statusName;         // "%s transfer status: %s"
    const char* dumpTitle;          // progress while building and sending
    const char* readTitle;          // progress while fetching and parsing
    const char* processingRead;     // progress text while parsing
    const char* tempFileError;      // the fetched file cannot be opened
    const char* crcMismatch;
    const char* uploadErrorTitle;
    const char* uploadDone;
    const char* downloadErrorTitle;
    const char* incomplete;         // a fetched image whose records or strings end early

    static const ReportKindTexts& For(bool display);
    static QString Text(const char* text) { return QString::fromLatin1(text); }
};
