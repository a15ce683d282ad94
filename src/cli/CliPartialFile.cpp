// Files replaced only when complete (see CliPartialFile.h).
#include "CliPartialFile.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

CliPartialFile::CliPartialFile(const QString& target)
    : m_target(target)
    , m_partial(target + QStringLiteral(".part-XXXXXX"))
{
}

bool CliPartialFile::Create()
{
    if (!m_partial.open())
        return false;
    m_partial.close();
    return true;
}

bool CliPartialFile::Replace(QString* error)
{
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
    m_partial.setAutoRemove(false);
    return true;
}
