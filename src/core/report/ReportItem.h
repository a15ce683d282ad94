// One placed entry of a report layout: a fixed text or a register value at a line and column
// of the report's grid (both 0-based; users see them 1-based).
//
// Invariants: the register record is never owned; it is FindRegister of the data register,
// refreshed by RefreshRegister (on load, on edit, when an image is built) and null when the
// register names nothing. Text and format are kept as typed; files and images cut them to
// their field sizes. Report items always carry font 0 and attribute 3 (display items, which
// derive from this class, carry their own).
#pragma once

#include "RegisterTable.h"

#include <QString>
#include <QStringList>
#include <memory>

class ReportItem {
public:
    enum Type { Value = 0, Description = 1, UserText = 2, ValueText = 3 };

    static constexpr int kMaxTextLength = 23;
    static constexpr int kNormalAttribute = 3;
    static constexpr int kRestrictionCount = 7;

    // An empty item for loading: a description "New Item" at line 0, column 0.
    ReportItem();
    // A user-text item at a position.
    ReportItem(int line, int column, const QString& text);
    // A copy of another item (type, format, text, registers, restriction, offset flag) placed
    // at a position.
    ReportItem(const ReportItem& other, int line, int column);
    virtual ~ReportItem() = default;

    ReportItem(const ReportItem&) = delete;
    ReportItem& operator=(const ReportItem&) = delete;

    // A copy of this item, of its own kind, at a position.
    virtual std::unique_ptr<ReportItem> CopyAt(int line, int column) const;

    // The texts the item dialog lists for types 0..3, the restrictions' texts.
    static QString TypeText(int type);
    static QStringList TypeTexts();      // the three types the dialog offers (0, 1, 2)
    static QString RestrictionText(int restriction);
    static QStringList RestrictionTexts();

    int Line() const { return m_line; }
    int Column() const { return m_column; }
    void SetPosition(int line, int column);
    int ItemType() const { return m_type; }
    void SetItemType(int type) { m_type = type; }
    RegisterId DataRegister() const { return m_register; }
    // Sets the data register and refreshes the register record.
    void SetDataRegister(RegisterId id);
    const ParamDef* RegisterRecord() const { return m_registerDef; }
    // Looks the register record up again; null when the data register names nothing.
    const ParamDef* RefreshRegister();
    QString Format() const { return m_format; }
    void SetFormat(const QString& format) { m_format = format; }
    QString Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    RegisterId ReferenceRegister() const { return m_reference; }
    void SetReferenceRegister(RegisterId id) { m_reference = id; }
    int Restriction() const { return m_restriction; }
    void SetRestriction(int restriction) { m_restriction = restriction; }
    int UseReferenceAsOffset() const { return m_useOffset; }
    void SetUseReferenceAsOffset(int on) { m_useOffset = on; }

    virtual int Font() const { return 0; }
    virtual int Attribute() const { return kNormalAttribute; }

    // The register type the format must suit: the data register's type for a value item whose
    // register has no option list, 0 (text) for everything else.
    int FormatRegisterType() const;
    // ValidateItemFormat of the item's format for that type.
    int ValidateFormat() const;

    // Recomputes the text the editor shows for the item. reset: the type or the register has
    // just been changed, so the format goes back to the one the data asks for. An item whose
    // register names nothing keeps its text.
    void ComputeSampleText(bool reset);
    // A value item's sample with its format as it stands: the format applied to a row of N
    // letters as long as a text register's maximum, to the first option text, or to a numeric
    // register's maximum (nines that fit the format's field when a floating maximum would not,
    // SampleItemValue). Empty when the register names nothing.
    QString SampleValueText() const;
    // The register name shown beside the item: "<none>", or the name followed by "(%d)" with
    // the instance when the register has instances (not for descriptions).
    QString RegisterNameText() const;
    // A register id as the dialogs show it (reference registers included).
    static QString RegisterName(RegisterId id, bool withInstance = true);

    // The checks of the advanced options, in order; an empty text when they pass, else the
    // message to show.
    QString CheckAdvancedOptions() const;

protected:
    int m_line = 0;
    int m_column = 0;
    int m_type = Description;
    RegisterId m_register = 0;
    const ParamDef* m_registerDef = nullptr;
    QString m_format = QStringLiteral("%s");
    QString m_text = QStringLiteral("New Item");
    RegisterId m_reference = 0;
    int m_restriction = 0;
    int m_useOffset = 0;
};
