// The translation document and its .LGF file.
#include "CTranslation.h"

#include "CFileHeader.h"
#include "CountedStringArray.h"
#include "SaveDocumentFile.h"
#include "TranslationCharset.h"
#include "TranslationUpgrade.h"
#include "UserInterface.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

const char kUnexpectedTranslationFormat[] = "Unexpected file format.";
// Far beyond any real file (1581 texts of a display line each), small enough to read at once.

} // namespace

// A new document starts with kLiteralCount empty texts, so every index is already a literal number
// and character set 0 comes from the member default.
CTranslation::CTranslation()
    : m_name("New Translation")
    , m_translations(kLiteralCount)
{
}

void CTranslation::SetName(const QByteArray& name)
{
    // The name is cut at its first NUL and then to 42 bytes, so Store's padding always leaves at
    // least one NUL in the 43-byte field; "ABC\0junk" becomes "ABC".
    const qsizetype nul = name.indexOf('\0');
    m_name = (nul >= 0 ? name.left(nul) : name).left(kNameSize - 1);
}

QByteArray CTranslation::Translation(int n) const
{
    // Out-of-range numbers, the sentinel's neighbours included, give an empty text instead of
    // touching the list.
    return n >= 0 && n < m_translations.size() ? m_translations[n] : QByteArray();
}

bool CTranslation::SetTranslation(int n, const QByteArray& text)
{
    if (n < 0 || n >= m_translations.size())
        return false;
    m_translations[n] = text;
    return true;
}

void CTranslation::SetTranslations(QList<QByteArray> texts)
{
    // Padding with empty texts or dropping extras keeps the 1582-entry rule; a list of 1500 texts
    // gains 82 empty ones.
    texts.resize(kLiteralCount);
    m_translations = std::move(texts);
}

bool CTranslation::AllEmpty() const
{
    // Stops before the sentinel at 1581, which is never shown.
    for (int i = 0; i < kShownCount; ++i) {
        if (!m_translations[i].isEmpty())
            return false;
    }
    return true;
}

QString CTranslation::NameText() const
{
    return TranslationCharset::ToUnicode(m_charset, m_name);
}

QString CTranslation::TranslationText(int n) const
{
    return TranslationCharset::ToUnicode(m_charset, Translation(n));
}

QByteArray CTranslation::Store() const
{
    QByteArray out;
    CFileHeader::Translation().AppendTo(out);
    char word[4];
    // The character set goes out as 4 little-endian bytes after the header, matching what Load
    // reads back.
    qToLittleEndian(m_charset, word);
    out.append(word, 4);
    QByteArray name = m_name.left(kNameSize - 1);
    // A 7-byte name such as "Deutsch" is followed by 36 NULs to fill the fixed 43-byte field.
    name.resize(kNameSize, '\0');
    out.append(name);
    CountedStringArray::Write(out, m_translations);
    return out;
}

bool CTranslation::Load(const QByteArray& data, UserInterface& ui)
{
    CFileHeader header = CFileHeader::Translation();
    if (!header.Read(data) || header.Magic() != kMagic)
        return false;
    qsizetype pos = CFileHeader::kSize;
    // Past the header there must be room for the 4-byte character set and the 43-byte name, 47
    // bytes, before the texts are read.
    if (data.size() - pos < 4 + kNameSize)
        return false;
    const int32_t charset = qFromLittleEndian<int32_t>(data.constData() + pos);
    pos += 4;
    QByteArray name = data.mid(pos, kNameSize);
    // Forcing the last byte to NUL means SetName keeps at most 42 bytes even when the file's field
    // holds no terminator.
    name[kNameSize - 1] = '\0';
    pos += kNameSize;
    QList<QByteArray> texts;
    if (!CountedStringArray::Read(data, &pos, &texts))
        return false;
    // A file with fewer texts is padded with empty ones, and one with more is cut back.
    texts.resize(kLiteralCount);

    bool upgraded = false;
    // The version is a float, so it is compared with a tolerance. When the upgrade fails, the
    // texts are kept as read and the document loads without the upgraded flag.
    if (std::fabs(header.Version() - CFileHeader::kApplicationRevision) > 0.001f) {
        ui.MessageBox(QStringLiteral("This file is from a previous revision. It will be updated now."));
        if (TranslationUpgrade::Upgrade(header.Version(), texts)) {
            upgraded = true;
            // The steps insert texts; what moved past the sentinel belongs to no literal.
            texts.resize(kLiteralCount);
        } else {
            ui.MessageBox(QStringLiteral("Unable to determine source revision... aborting upgrade"));
        }
    }

    // The document is changed only here, after every read succeeded, so an early return leaves it
    // as it was.
    m_charset = charset;
    SetName(name);
    m_translations = std::move(texts);
    m_upgraded = upgraded;
    return true;
}

bool CTranslation::SaveFile(const QString& path, QString* error)
{
    if (!SaveDocumentFile(path, Store(), error))
        return false;
    modified = false;
    return true;
}

bool CTranslation::OpenFile(const QString& path, UserInterface& ui, QString* error)
{
    QByteArray data;
    QString why;
    const FileRead read = ReadRegularFile(path, kMaxUserFileSize, &data, &why);
    if (read != FileRead::Ok && read != FileRead::TooLarge) {
        if (error)
            *error = CannotOpenText(path, why);
        return false;
    }
    // A file too large to read whole is reported as a wrong format, not as a file that could not
    // be opened.
    if (read == FileRead::TooLarge || !Load(data, ui)) {
        if (error)
            *error = QString::fromLatin1(kUnexpectedTranslationFormat);
        return false;
    }
    return true;
}

QString CTranslation::BackupPath(const QString& path)
{
    // Both separators count, and a dot only marks an extension when it comes after the last one;
    // "C:\dir.v2\NAME" becomes "C:\dir.v2\NAME.LXB".
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? path.left(dot) : path) + QStringLiteral(".LXB");
}

bool CTranslation::BackUpUpgraded(const QString& path, UserInterface& ui)
{
    // The flag is cleared and the document marked modified before the rename, so a failed rename
    // still leaves changes to be saved and no second backup is attempted.
    m_upgraded = false;
    SetModifiedFlag();
    if (!QFile::rename(path, BackupPath(path))) {
        ui.MessageBox(QStringLiteral("Unable to create backup copy.. Select Save As.. to preserve original"));
        return false;
    }
    ui.MessageBox(QStringLiteral("Original file backed up with extension %1").arg(QStringLiteral(".LXB")));
    return true;
}

bool CTranslation::BackUpAndSaveUpgraded(const QString& path, UserInterface& ui)
{
    if (!BackUpUpgraded(path, ui))
        return false;
    QString error;
    // The save error is shown here because the caller only sees false.
    if (!SaveFile(path, &error)) {
        ui.MessageBox(error, QString(), UserInterface::Buttons::Ok, UserInterface::Icon::Error);
        return false;
    }
    return true;
}

bool CTranslation::RowMatches(int row, const QString& text, bool ignoreCase) const
{
    const QString literal = LiteralText(row);
    const QString translation = TranslationText(row);
    if (ignoreCase) {
        // Both sides are upper-cased for a case-blind comparison, so a search for "abc" finds
        // "ABC" in either column.
        const QString upper = text.toUpper();
        return literal.toUpper().contains(upper) || translation.toUpper().contains(upper);
    }
    return literal.contains(text) || translation.contains(text);
}

int CTranslation::FindRow(const QString& text, bool ignoreCase, bool forward, int start) const
{
    const int step = forward ? 1 : -1;
    // A start outside 0..1580 returns -1 at once, and the search never wraps.
    for (int row = start; row >= 0 && row < kShownCount; row += step) {
        if (RowMatches(row, text, ignoreCase))
            return row;
    }
    return -1;
}

void CTranslation::FillFromLiterals()
{
    // The literal's bytes are upper-cased as bytes, not as Unicode text in the document's
    // character set.
    for (int i = 0; i < kShownCount; ++i)
        m_translations[i] = QByteArray(Literal(i)).toUpper();
}
