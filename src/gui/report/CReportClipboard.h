// The items that Copy, Cut and dragging hand to the clipboard or a drag: the
// "QuillTrakReportEntry" block (and, for a drag, the item's text as plain text), and what the
// block's reference names inside this running program. Copy and Cut keep a copy of the item
// for pasting (the last one replaces the one before); a drag names the dragged item itself
// while the drag lasts.
//
// Pasting or dropping makes a new item of the target document's kind: from a block whose
// reference this program knows, a copy of that item with the block's text; from a block this
// program does not know (another program's), a user-text item with the block's text; from
// plain text, a user-text item with every CR and LF replaced by a blank.
//
// Invariants: a reference names at most one item; the kept copy lives until the next Copy or
// Cut (or the end of the program); a dragged item's reference ends with its drag.
#pragma once

#include <QtGlobal>
#include <memory>

class CReport;
class QMimeData;
class ReportItem;

class CReportClipboard {
public:
    // The block (display-sized for a display document) and, for drags, the plain text.
    static QMimeData* MakeMimeData(const ReportItem& item, quint32 reference, bool display, bool withText);

    // Keeps a copy for pasting and returns its reference.
    static quint32 KeepForPaste(const ReportItem& item);
    // Names a dragged item until EndDrag; returns its reference.
    static quint32 BeginDrag(const ReportItem* item);
    static void EndDrag();
    // The reference of the item being dragged; 0 when no drag runs.
    static quint32 DragReference();

    // Whether the data holds the block format or plain text.
    static bool CanPaste(const QMimeData* data);
    // The block's reference; 0 when the data holds no block.
    static quint32 ReferenceOf(const QMimeData* data);
    // The new item the data makes at a position; null when it holds neither format.
    static std::unique_ptr<ReportItem> MakeItem(const QMimeData* data, const CReport& doc, int line, int column);
};
