// One running instance per user. The first start listens on a local socket; a later start
// connects to it, hands over its file name (an empty line asks for a new configuration
// document) and exits. The message is one line of UTF-8 ended by a newline.
// A print request (--print, --print-to) is the line "\tprint\t<file>\t<target>" with both
// fields percent-encoded (an open request is an absolute path or empty, so it never starts
// with a tab); the running instance prints and answers "ok" or "error\t<encoded text>".
// The line "\tcheck-updates" enables Check for Updates in the running instance; the line
// "\tdevice\t<address>" (percent-encoded) opens a new configuration on that device there.
// On Unix the socket lives in the user's runtime folder (mode 0700), named by the user id; a
// socket (or folder) that another user owns is neither connected to nor replaced, so no other
// local user can take the rendezvous or receive this user's files.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>

class InstanceRequest;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(QObject* parent = nullptr);

    // The socket of the current user's instance; empty when the user has no runtime folder.
    static QString DefaultName();
    // False when name must not be used: empty, or (Unix) a socket that is not the user's own
    // or a folder that others may enter.
    static bool Trusted(const QString& name);

    // Sends the file name (may be empty) to a running instance; true when one took it.
    static bool HandOver(const QString& name, const QString& filePath);
    // Asks a running instance to enable Check for Updates; true when one took it.
    static bool HandOverUpdateCheck(const QString& name);
    // Asks a running instance for a new configuration on the device at address (the text
    // --device took); true when one took it.
    static bool HandOverDevice(const QString& name, const QString& address);
    // Becomes the running instance; false when the socket cannot be made.
    bool Listen(const QString& name);
    // Where the rendezvous lives (a socket file on Unix), once listening.
    QString ServerPath() const { return m_server.fullServerName(); }

    // Print requests: the running instance prints with the handler and reports the outcome.
    enum class PrintHandOver { NoInstance, Printed, Failed };
    using PrintHandler = std::function<bool(const QString& filePath, const QString& target, QString* error)>;
    void SetPrintHandler(PrintHandler handler) { m_printHandler = std::move(handler); }
    // Hands a print request to a running instance and waits for its answer (*error on Failed).
    static PrintHandOver HandOverPrint(const QString& name, const QString& filePath, const QString& target,
                                       QString* error);

signals:
    // A later start asked for this file; an empty path asks for a new configuration.
    void OpenRequested(const QString& filePath);
    // A later start asked for the update check to be enabled.
    void UpdateCheckRequested();
    // A later start asked for a new configuration on the device at this address.
    void DeviceRequested(const QString& address);

private:
    void OnNewConnection();
    // Sends one request line; true when it was written to a running instance.
    static bool Send(const QString& name, const QByteArray& line);

    QByteArray AnswerPrintRequest(const InstanceRequest& request);

    QLocalServer m_server;
    PrintHandler m_printHandler;
};
