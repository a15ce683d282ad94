// Files replaced only when complete (see CliPartialFile.h).
#include "CliPartialFile.h"

#include "SaveDocumentFile.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

CliPartialFile::CliPartialFile(const QString& target)
    : m_target(target)
{
}

// Create must succeed before Path() or Replace() are used. A refused target returns here before
// any file exists; an in-place target gets its temporary file in the system temporary folder, any
// other gets a sibling named TARGET.part-XXXXXX, so the later rename stays within one folder.
bool CliPartialFile::Create(QString* error)
{
    QString why;
    const SaveTarget kind = ClassifySaveTarget(m_target, &why);
    if (kind == SaveTarget::Refused) {
        *error = why;
        return false;
    }
    m_inPlace = kind == SaveTarget::InPlace;
    m_partial.setFileTemplate(m_inPlace ? QDir(QDir::tempPath()).filePath(QStringLiteral("quarrant-XXXXXX"))
                                        : m_target + QStringLiteral(".part-XXXXXX"));
    if (!m_partial.open()) {
        *error = m_partial.errorString();
        return false;
    }
    m_partial.close();
    return true;
}

bool CliPartialFile::Replace(QString* error)
{
    if (m_inPlace) {
        if (!m_partial.open()) {
            *error = m_partial.errorString();
            return false;
        }
        // The temporary file keeps its autoremoval here, so it is deleted along with this object
        // once its bytes have been copied into the target.
        const bool copied = WriteInPlace(m_target, m_partial, error);
        m_partial.close();
        return copied;
    }
    m_partial.setPermissions(QFileInfo::exists(m_target) ? QFile::permissions(m_target)
                                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A rename within one folder replaces the target in one step.
    std::error_code renameError;
    std::filesystem::rename(std::filesystem::path(m_partial.fileName().toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), renameError);
    if (renameError) {
        *error = QString::fromStdString(renameError.message());
        return false;
    }
    // Autoremoval is turned off only after a successful rename, because the file now lives under
    // the target's name; on every failure path it stays on and the temporary file goes with this
    // object.
    m_partial.setAutoRemove(false);
    return true;
}
