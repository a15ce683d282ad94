// One placed entry of a display layout: a report item with a font (0..2) and an attribute
// (3 normal, 48 reverse video). Display items have no reference register, restriction or
// offset in the editor, though the fields exist and are stored.
#pragma once

#include "ReportItem.h"

class DisplayItem : public ReportItem {
public:
    static constexpr int kFontCount = 3;
    static constexpr int kReverseAttribute = 48;

    DisplayItem() = default;
    DisplayItem(int line, int column, const QString& text) : ReportItem(line, column, text) {}
    // Copies font and attribute too: a report item gives font 0 and attribute 3.
    DisplayItem(const ReportItem& other, int line, int column)
        : ReportItem(other, line, column), m_font(other.Font()), m_attribute(other.Attribute())
    {
    }

    std::unique_ptr<ReportItem> CopyAt(int line, int column) const override;

    // "System Font (6x8)", "Impact (18 pt)   ", "VGI Bold (8x10)  " (trailing blanks kept).
    static QString FontText(int font);
    static QStringList FontTexts();

    int Font() const override { return m_font; }
    void SetFont(int font) { m_font = font; }
    int Attribute() const override { return m_attribute; }
    void SetAttribute(int attribute) { m_attribute = attribute; }
    bool IsReverseVideo() const { return m_attribute > kNormalAttribute; }
    void SetReverseVideo(bool on) { m_attribute = on ? kReverseAttribute : kNormalAttribute; }

private:
    int m_font = 0;
    int m_attribute = kNormalAttribute;
};
