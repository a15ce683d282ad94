// Clipboard and drag data of the report and display editors; see CReportClipboard.h.
#include "report/CReportClipboard.h"

#include "CReport.h"
#include "DisplayItem.h"
#include "ReportClipboardBlock.h"
#include "ReportItem.h"

#include <QMimeData>

namespace {

// The program-wide record behind every reference: the Copy or Cut item is owned here as a copy,
// while the dragged item is only pointed to and must outlive its drag.
struct Store {
    quint32 lastReference = 0;
    quint32 keptReference = 0;
    std::unique_ptr<ReportItem> kept;
    quint32 dragReference = 0;
    const ReportItem* dragged = nullptr;

    quint32 NextReference()
    {
        // Zero means "no reference", so it is skipped on wrap-around: after 4294967295 the next
        // reference is 1.
        if (++lastReference == 0)
            lastReference = 1;
        return lastReference;
    }
};

Store& TheStore()
{
    // Built on first use and shared by every editor in the program.
    static Store store;
    return store;
}

// The item a reference names in this program, or null.
const ReportItem* Lookup(quint32 reference)
{
    const Store& store = TheStore();
    // Checked first because dragReference is 0 when no drag runs, and 0 must not match it.
    if (reference == 0)
        return nullptr;
    if (reference == store.keptReference)
        return store.kept.get();
    if (reference == store.dragReference)
        return store.dragged;
    return nullptr;
}

QString OneLine(QString text)
{
    // Each character is replaced on its own, so a CR LF pair becomes two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// An item of another program's block: its text as a user-text item, with the display fields
// the block carries.
std::unique_ptr<ReportItem> ItemFromBlock(const ReportClipboardBlock& block, const CReport& doc, int line, int column)
{
    std::unique_ptr<ReportItem> item = doc.NewItem(line, column, OneLine(block.text));
    if (auto* display = dynamic_cast<DisplayItem*>(item.get())) {
        // Values no display item can have are left at the defaults.
        if (block.font >= 0 && block.font < DisplayItem::kFontCount)
            display->SetFont(block.font);
        if (block.attribute == DisplayItem::kReverseAttribute)
            display->SetReverseVideo(true);
    }
    return item;
}

} // namespace

QMimeData* CReportClipboard::MakeMimeData(const ReportItem& item, quint32 reference, bool display, bool withText)
{
    auto* data = new QMimeData;
    // The block always goes in; the plain text goes in only when asked. The QMimeData is created
    // here and not deleted here.
    data->setData(ReportClipboardBlock::MimeType(), ReportClipboardBlock(item, reference, display).Encode());
    if (withText)
        data->setText(item.Text());
    return data;
}

quint32 CReportClipboard::KeepForPaste(const ReportItem& item)
{
    Store& store = TheStore();
    // Assigning the new copy destroys the previously kept one, so only the last Copy or Cut can be
    // pasted by reference.
    store.kept = item.CopyAt(item.Line(), item.Column());
    store.keptReference = store.NextReference();
    return store.keptReference;
}

quint32 CReportClipboard::BeginDrag(const ReportItem* item)
{
    Store& store = TheStore();
    // Each drag gets a fresh reference, so a block left over from an earlier drag no longer names
    // anything.
    store.dragged = item;
    store.dragReference = store.NextReference();
    return store.dragReference;
}

void CReportClipboard::EndDrag()
{
    Store& store = TheStore();
    // Clearing both fields ends the reference: a later drop of the same block is treated as
    // another program's.
    store.dragged = nullptr;
    store.dragReference = 0;
}

quint32 CReportClipboard::DragReference()
{
    return TheStore().dragReference;
}

bool CReportClipboard::CanPaste(const QMimeData* data)
{
    return data && (data->hasFormat(ReportClipboardBlock::MimeType()) || data->hasText());
}

quint32 CReportClipboard::ReferenceOf(const QMimeData* data)
{
    if (!data || !data->hasFormat(ReportClipboardBlock::MimeType()))
        return 0;
    // A block that does not decode gives 0, as if there were no block.
    const std::optional<ReportClipboardBlock> block = ReportClipboardBlock::Decode(data->data(ReportClipboardBlock::MimeType()));
    return block ? block->reference : 0;
}

std::unique_ptr<ReportItem> CReportClipboard::MakeItem(const QMimeData* data, const CReport& doc, int line, int column)
{
    if (!data)
        return nullptr;
    if (data->hasFormat(ReportClipboardBlock::MimeType())) {
        const std::optional<ReportClipboardBlock> block = ReportClipboardBlock::Decode(data->data(ReportClipboardBlock::MimeType()));
        if (block) {
            std::unique_ptr<ReportItem> item;
            // A known reference gives a copy of the source item in the target document's kind; an
            // unknown one rebuilds an item from the block's own fields.
            if (const ReportItem* source = Lookup(block->reference))
                item = doc.CopyItem(*source, line, column);
            else
                item = ItemFromBlock(*block, doc, line, column);
            item->SetText(block->text);
            return item;
        }
    }
    // Reached also when the block fails to decode, so such data still pastes as plain text when it
    // carries any.
    if (data->hasText())
        return doc.NewItem(line, column, OneLine(data->text()));
    return nullptr;
}
