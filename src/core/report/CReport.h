// The report document: the settings of a printed transaction report layout and its items,
// owned by the document and kept sorted by line, then column (items at the same position
// keep the order in which they were added).
//
// Invariants: every listed item is owned by the list; grid width = columns and grid height =
// lines per page x pages, recomputed whenever those change and after loading. Views learn of
// changes through Updated (null: everything; an item: that item only) and
// CharacterSetChanged. Displays (CDisplay) derive from this class and differ only in their
// defaults, their item class and their file texts.
#pragma once

#include "ReportItem.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class CReport : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxTitleLength = 42;
    // The device image keeps lines per page and columns in one byte each.
    static constexpr int kMaxColumns = 255;
    static constexpr int kMaxLinesPerPage = 255;
    static constexpr int kMaxPages = 65535;

    explicit CReport(QObject* parent = nullptr);
    ~CReport() override;

    // Kind of document and the items it makes.
    virtual bool IsDisplay() const { return false; }
    // An empty item for loading.
    virtual std::unique_ptr<ReportItem> NewItem() const;
    // A user-text item at a position.
    virtual std::unique_ptr<ReportItem> NewItem(int line, int column, const QString& text) const;
    // A copy of an item of any kind as an item of this document's kind.
    virtual std::unique_ptr<ReportItem> CopyItem(const ReportItem& source, int line, int column) const;

    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    int Columns() const { return m_columns; }
    int LinesPerPage() const { return m_linesPerPage; }
    int Pages() const { return m_pages; }
    // Set one value; the grid extents follow. Used by loading and the image reader.
    void SetColumns(int columns);
    void SetLinesPerPage(int lines);
    void SetPages(int pages);
    int EndWithFormFeed() const { return m_formFeed; }
    void SetEndWithFormFeed(int on) { m_formFeed = on; }
    // 0 "Default (Latin)", 1 "PC-866 (Cyrillic)".
    int CharacterSet() const { return m_charset; }
    void SetCharacterSet(int charset) { m_charset = charset; }
    static QStringList CharacterSetTexts();
    int GridWidth() const { return m_gridWidth; }
    int GridHeight() const { return m_gridHeight; }

    // The options change: columns and lines only when both are positive, pages only when
    // positive, the title and form-feed flag always, the character set when it differs.
    // Marks the document modified and updates all views; returns whether the character set
    // changed.
    bool ChangeOptions(const QString& title, int columns, int lines, int pages, int formFeed, int charset);

    const std::vector<std::unique_ptr<ReportItem>>& Items() const { return m_items; }
    int ItemCount() const { return int(m_items.size()); }
    ReportItem* ItemAt(int index) const;
    // List position of an item; -1 when it is not listed.
    int IndexOf(const ReportItem* item) const;
    // Inserts an item in line-and-column order, after items at the same position; returns it.
    ReportItem* AddItem(std::unique_ptr<ReportItem> item);
    // Appends an item at the end whatever its position: files and device images keep their
    // own item order.
    ReportItem* AppendItem(std::unique_ptr<ReportItem> item);
    // Moves a listed item to its place after its position changed; false when not listed.
    bool AddItem(ReportItem* item);
    // Takes an item out of the list and hands it back; null when it was not listed.
    std::unique_ptr<ReportItem> RemoveItem(ReportItem* item);
    // The first item at a 0-based position; null when none.
    ReportItem* FindItemAt(int line, int column) const;
    void DeleteAllItems();

    // The item dialog's position check with 1-based line and column: the range message, then
    // an item other than self already there. Empty when the position is free.
    QString CheckPosition(const ReportItem* self, int line, int column) const;
    // "Please enter an integer between %1 and %2."
    static QString RangeMessage(int lowest, int highest);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool on = true) { m_modified = on; }

    // File contents (see ReportFile.h) and whole-file operations through SaveDocumentFile. Failures
    // return false with a message in *error.
    QByteArray Store() const;
    bool Load(QByteArrayView data, QString* error = nullptr);
    bool SaveFile(const QString& path, QString* error = nullptr) const;
    bool OpenFile(const QString& path, QString* error = nullptr);

signals:
    // A view should redraw: everything when item is null, else that item.
    void Updated(ReportItem* item);
    void CharacterSetChanged(int charset);

protected:
    void RecomputeGrid();

    QString m_title = QStringLiteral("New Report");
    int m_columns = 80;
    int m_linesPerPage = 60;
    int m_pages = 1;
    int m_formFeed = 1;
    int m_charset = 0;
    int m_gridWidth = 80;
    int m_gridHeight = 60;
    bool m_modified = false;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};
