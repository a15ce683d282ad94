// Backups of devices' configurations, taken before a write: complete configuration documents
// (.qcf) in ROOT/<device>/<UTC time>.qcf, where ROOT is AppDataLocation + "/backups" unless
// given and <device> is the device's address made safe as a file name ("tcp:127.0.1.1" ->
// "tcp_127.0.1.1"). The file names sort in time order; a backup is written through SaveDocumentFile
// and never replaces another one.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class CquillTrakDoc;
class DeviceConnection;

class BackupStore {
public:
    explicit BackupStore(QString root = DefaultRoot());

    static QString DefaultRoot();
    // The address as one file-name component: characters other than letters, digits, '.', '-'
    // and '_' become '_'.
    static QString SafeName(const QString& device);
    // The address text of a document's link settings: "tcp:A.B.C.D" (port 0) or "comN:UNIT".
    static QString DeviceText(const CquillTrakDoc& doc);

    QString Root() const { return m_root; }
    QString Folder(const QString& device) const;

    // Writes a backup's contents and reads them back; the new file's path, or empty with *error
    // when the file could not be written or does not read back byte for byte.
    QString Save(const QString& device, const QByteArray& contents, QString* error,
                 const QDateTime& when = QDateTime::currentDateTimeUtc()) const;
    // The backups of a device, oldest first (full paths).
    QStringList List(const QString& device) const;
    // The newest backup of a device, or empty.
    QString Latest(const QString& device) const;

    // Reads the whole configuration of the connection's device (Read All) into `into` (which
    // takes the link settings and revision of the connection's document) and saves it as a
    // backup. Returns the backup's path, or empty with *error when the read did not complete,
    // the file could not be written or read back, or what it holds does not load.
    QString Take(DeviceConnection& connection, const QString& device, CquillTrakDoc& into, QString* error) const;
    // Saves a document read from the device (whole or in part) as a backup, checking that the
    // file reads back and loads; its path, or empty with *error.
    QString SaveDocument(const QString& device, CquillTrakDoc& doc, QString* error) const;

private:
    QString m_root;
};
