// The device's access code for the commands that log in to its FTP server. Given on the
// command line it is readable by every local user (the process's command line is public), so
// it is also taken, in this order, from a file (--access-code-file, its first line), from the
// environment variable QUARRANT_ACCESS_CODE, or from the terminal with echo turned off when
// standard input is one.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

class CliAccessCode {
public:
    CliAccessCode();

    void AddOptions(QCommandLineParser& parser) const;
    // The code from the first source that has one; nullopt with *error saying why (no source,
    // an unreadable file) otherwise.
    std::optional<QString> Read(const QCommandLineParser& parser, QString* error) const;

private:
    QCommandLineOption m_code;
    QCommandLineOption m_file;
};
