// Report document: settings, the sorted item list, the position check and the file
// operations (see CReport.h; the file layout is in ReportFile.h).
#include "CReport.h"

#include "ReportFile.h"
#include "SaveDocumentFile.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Far larger than any definition file can sensibly be; refused without reading it.

} // namespace

CReport::CReport(QObject* parent) : QObject(parent) {}

CReport::~CReport() = default;

std::unique_ptr<ReportItem> CReport::NewItem() const
{
    return std::make_unique<ReportItem>();
}

std::unique_ptr<ReportItem> CReport::NewItem(int line, int column, const QString& text) const
{
    return std::make_unique<ReportItem>(line, column, text);
}

std::unique_ptr<ReportItem> CReport::CopyItem(const ReportItem& source, int line, int column) const
{
    return std::make_unique<ReportItem>(source, line, column);
}

QStringList CReport::CharacterSetTexts()
{
    return {QStringLiteral("Default (Latin)"), QStringLiteral("PC-866 (Cyrillic)")};
}

void CReport::SetColumns(int columns)
{
    m_columns = columns;
    // The setters take any value unchecked; RecomputeGrid only keeps the grid extents in step with
    // it.
    RecomputeGrid();
}

void CReport::SetLinesPerPage(int lines)
{
    m_linesPerPage = lines;
    RecomputeGrid();
}

void CReport::SetPages(int pages)
{
    m_pages = pages;
    RecomputeGrid();
}

void CReport::RecomputeGrid()
{
    m_gridWidth = m_columns;
    // Saturating: a file may hold any two numbers.
    const qint64 height = qint64(m_linesPerPage) * m_pages;
    // The product is formed in 64 bits and clamped, so 255 lines by 65535 pages gives 16711425,
    // while 100000 by 100000 from a file gives INT32_MAX instead of wrapping.
    m_gridHeight = int(std::clamp<qint64>(height, INT32_MIN, INT32_MAX));
}

bool CReport::ChangeOptions(const QString& title, int columns, int lines, int pages, int formFeed, int charset)
{
    // Columns and lines change only as a pair, so (40, 0) leaves both unchanged; pages are handled
    // on their own.
    if (columns > 0 && lines > 0) {
        m_columns = columns;
        m_linesPerPage = lines;
    }
    if (pages > 0)
        m_pages = pages;
    RecomputeGrid();
    m_title = title;
    m_formFeed = formFeed;
    const bool charsetChanged = charset != m_charset;
    if (charsetChanged)
        m_charset = charset;
    // The signals come after every field and the modified flag are set, so a handler that reads
    // the document sees the new options.
    SetModifiedFlag();
    if (charsetChanged)
        emit CharacterSetChanged(m_charset);
    emit Updated(nullptr);
    return charsetChanged;
}

ReportItem* CReport::ItemAt(int index) const
{
    // Out-of-range indices, negative ones included, give null instead of touching the vector.
    return index >= 0 && index < ItemCount() ? m_items[size_t(index)].get() : nullptr;
}

int CReport::IndexOf(const ReportItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return int(i);
    }
    return -1;
}

ReportItem* CReport::AddItem(std::unique_ptr<ReportItem> item)
{
    if (!item)
        return nullptr;
    ReportItem* raw = item.get();
    // This finds the first item strictly after the new one's position. Inserting at (2,5) into
    // (1,0),(2,5),(3,1) therefore lands after the existing (2,5) and before (3,1).
    const auto place = std::find_if(m_items.begin(), m_items.end(), [raw](const auto& other) {
        return other->Line() > raw->Line() || (other->Line() == raw->Line() && other->Column() > raw->Column());
    });
    const bool atEnd = place == m_items.end();
    m_items.insert(place, std::move(item));
    if (atEnd)
        emit Updated(nullptr);
    return raw;
}

bool CReport::AddItem(ReportItem* item)
{
    // Removing and reinserting re-sorts the item by its new position. The pointer stays valid
    // because only ownership moves and the object itself is not destroyed.
    std::unique_ptr<ReportItem> owned = RemoveItem(item);
    if (!owned)
        return false;
    AddItem(std::move(owned));
    return true;
}

ReportItem* CReport::AppendItem(std::unique_ptr<ReportItem> item)
{
    ReportItem* raw = item.get();
    // A null item is not listed, and null comes back.
    if (raw)
        m_items.push_back(std::move(item));
    return raw;
}

std::unique_ptr<ReportItem> CReport::RemoveItem(ReportItem* item)
{
    const int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    // Ownership is moved out before erase, so erasing the slot does not destroy the item.
    std::unique_ptr<ReportItem> owned = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return owned;
}

ReportItem* CReport::FindItemAt(int line, int column) const
{
    for (const auto& item : m_items) {
        // The early stop relies on the list being in line order, as AddItem keeps it.
        if (item->Line() > line)
            break;
        if (item->Line() == line && item->Column() == column)
            return item.get();
    }
    return nullptr;
}

void CReport::DeleteAllItems()
{
    m_items.clear();
}

QString CReport::RangeMessage(int lowest, int highest)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(lowest).arg(highest);
}

QString CReport::CheckPosition(const ReportItem* self, int line, int column) const
{
    if (line < 1 || line > m_gridHeight)
        return RangeMessage(1, m_gridHeight);
    if (column < 1 || column > m_gridWidth)
        return RangeMessage(1, m_gridWidth);
    for (const auto& item : m_items) {
        // Items hold 0-based positions, hence the minus one. Self is skipped so that an item
        // keeping its own place does not clash with itself.
        if (item.get() != self && item->Line() == line - 1 && item->Column() == column - 1)
            return QStringLiteral("Already an item at that line/column -  choose another line or column");
    }
    return QString();
}

QByteArray CReport::Store() const
{
    return ReportFile::Store(*this);
}

bool CReport::Load(QByteArrayView data, QString* error)
{
    // Views are told to redraw only after a load that succeeded.
    if (!ReportFile::Load(*this, data, error))
        return false;
    emit Updated(nullptr);
    return true;
}

bool CReport::SaveFile(const QString& path, QString* error) const
{
    if (!SaveDocumentFile(path, Store(), error))
        return false;
    return true;
}

bool CReport::OpenFile(const QString& path, QString* error)
{
    QByteArray data;
    QString why;
    // The size limit stops an oversized file before its contents are read.
    const FileRead read = ReadRegularFile(path, kMaxUserFileSize, &data, &why);
    if (read != FileRead::Ok) {
        if (error)
            *error = read == FileRead::TooLarge ? QString::fromLatin1(ReportFile::kUnexpectedFormat) : CannotOpenText(path, why);
        return false;
    }
    return Load(data, error);
}
