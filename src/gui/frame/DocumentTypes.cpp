// The document-type table; see DocumentTypes.h.
#include "frame/DocumentTypes.h"

#include "CFileHeader.h"

#include <QFileInfo>
#include <QStringList>

// The definition types' factories stay empty here: the application registers its editors.

QList<DocumentType>& DocumentTypes::Table()
{
    // The table is a function-local static, built on the first call and kept for the process. No
    // code here adds or removes entries, and SetFactory changes only the factory field in place,
    // so the pointers that Find, FindByNewCommand and FindByPath return stay valid. Every
    // definition type's string starts with "\n", so its WindowTitle field is empty; only the
    // configuration type has one.
    static QList<DocumentType> table = {
        {
            .id = kConfiguration,
            .documentString = QStringLiteral("Quarrant Liquid\nCorvantix.net Config\nCorvantix.net Configuration File\n"
                                             "Quarrant Files (*.qcf)\n.qcf\nQuarrant.Document\nQuarrant.Document"),
            .newCommand = 57600,
            .newMenuText = QStringLiteral("&Pendralux.net Data File \tCtrl+N"),
            .magic = CFileHeader::kConfigurationMagic,
            .factory = nullptr,
        },
        {
            .id = kReport,
            .documentString = QStringLiteral("\nReport\nCorvantix.net Report Definition File\n"
                                             "Corvantix.net Report Definition File (*.RPF)\n.RPF\n"
                                             "Quarrant.Document.2\nQuarrant Report Definition File\n"),
            .newCommand = 11846,
            .newMenuText = QStringLiteral("&Report Configuration"),
            .magic = CFileHeader::kReportMagic,
            .factory = nullptr,
        },
        {
            .id = kEquationSet,
            .documentString = QStringLiteral("\nProg\nCorvantix.net Equation File\nCorvantix.net Equation File (*.EQF)\n"
                                             ".EQF\nQuarrant.Document.3\nQuarrant Equation Set\n"),
            .newCommand = 11844,
            .newMenuText = QStringLiteral("&Equation Set"),
            .magic = CFileHeader::kEquationSetMagic,
            .factory = nullptr,
        },
        {
            .id = kTranslation,
            .documentString = QStringLiteral("\nLang\nCorvantix.net Translation File\n"
                                             "Corvantix.net Translation File (*.LGF)\n.LGF\nQuarrant.Document.4\n"
                                             "Quarrant Translation File\n"),
            .newCommand = 11847,
            .newMenuText = QStringLiteral("&Translation "),
            .magic = CFileHeader::kTranslationMagic,
            .factory = nullptr,
        },
        {
            .id = kDisplay,
            .documentString = QStringLiteral("\nDisplay\nCorvantix.net Display Definition File\n"
                                             "Corvantix.net Display Definition File (*.DPF)\n.DPF\n"
                                             "Quarrant.Document.6\nQuarrant Display Definition File\n"),
            .newCommand = 155,
            .newMenuText = QStringLiteral("Display &Configuration"),
            .magic = CFileHeader::kDisplayMagic,
            .factory = nullptr,
        },
    };
    return table;
}

// section with the same start and end index gives exactly one newline-separated field. For
// example, the report type with Field::FilterExt (index 4) gives ".RPF". An index past the last
// field gives an empty string.
QString DocumentType::GetDocString(Field field) const
{
    return documentString.section(QLatin1Char('\n'), int(field), int(field));
}

// Worked example for the report type: the pattern is "*.RPF", so lower is "*.rpf" and other is
// "*.rpf". The ")" at the end of the filter name is found, and " *.rpf" is inserted before it.
QString DocumentType::Filter() const
{
    const QString name = GetDocString(Field::FilterName);
    const QString pattern = QLatin1Char('*') + Extension();
    const QString lower = pattern.toLower();
    const QString upper = pattern.toUpper();
    // "Name (*.RPF)" becomes "Name (*.RPF *.rpf)": on a case-sensitive file system a file
    // written as report.rpf is still offered.
    const QString other = pattern == lower ? upper : lower;
    // The name is returned unchanged if it has no closing parenthesis, or if changing the case of
    // the pattern does nothing. A pattern with no letters, such as a bare "*" from an empty
    // extension, is one example.
    const int close = name.lastIndexOf(QLatin1Char(')'));
    if (close < 0 || pattern == other)
        return name;
    return name.left(close) + QLatin1Char(' ') + other + name.mid(close);
}

bool DocumentType::IsConfiguration() const
{
    return id == DocumentTypes::kConfiguration;
}

// The configuration type counts as having an editor although its factory is always null.
// OpenFilter and any File New check both go through this.
bool DocumentType::HasEditor() const
{
    return IsConfiguration() || factory != nullptr;
}

const QList<DocumentType>& DocumentTypes::All()
{
    return Table();
}

// A linear scan over the five entries; the first match wins.
const DocumentType* DocumentTypes::Find(int id)
{
    for (const DocumentType& t : Table()) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

const DocumentType* DocumentTypes::FindByNewCommand(int command)
{
    for (const DocumentType& t : Table()) {
        if (t.newCommand == command)
            return &t;
    }
    return nullptr;
}

// suffix() is the text after the last dot, so "a.tar.rpf" gives ".rpf", which matches ".RPF"
// without regard to case. A path with no dot gives "." alone, which no extension equals, so the
// result is nullptr.
const DocumentType* DocumentTypes::FindByPath(const QString& path)
{
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix();
    for (const DocumentType& t : Table()) {
        if (suffix.compare(t.Extension(), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Types with no registered factory are left out of the list. Qt's ";;" separates the filters, and
// "All Files (*)" is always the last entry.
QString DocumentTypes::OpenFilter()
{
    QStringList filters;
    for (const DocumentType& t : Table()) {
        if (t.HasEditor())
            filters << t.Filter();
    }
    filters << QStringLiteral("All Files (*)");
    return filters.join(QStringLiteral(";;"));
}

// The previous factory is returned so that a test can put it back. A nullptr result is ambiguous:
// it comes from an unknown id, from the configuration id, or from a type that had no factory yet.
DocumentType::Factory DocumentTypes::SetFactory(int id, DocumentType::Factory factory)
{
    for (DocumentType& t : Table()) {
        if (t.id == id && !t.IsConfiguration()) {
            const DocumentType::Factory previous = t.factory;
            t.factory = factory;
            return previous;
        }
    }
    return nullptr;
}
