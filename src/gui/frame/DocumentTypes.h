// The document types the application opens and creates: the configuration data file and the
// four definition documents (report, equation set, translation, display). Each type has its
// document string (window title, document name, File New name, filter name, extension and the
// two registry names, newline-separated), its File New command, the magic of its file header
// and, for a definition type, the factory of its frame. The table knows no editor: the
// application registers each editor's factory into it (SetFactory) when it starts.
//
// Invariants: the table is data in one place (DocumentTypes.cpp), in the order the types are
// registered (4, 7, 8, 9, 12). A definition type whose factory is empty has no editor: its
// File New entry stays disabled and its files are refused on opening. The configuration type
// never has a factory; the application makes its frame itself.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class CDefinitionFrame;
class FrameHost;

struct DocumentType {
    // The fields of the document string, in their order.
    enum class Field { WindowTitle, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };

    // Makes a frame of the type with an empty document, not yet shown.
    using Factory = CDefinitionFrame* (*)(FrameHost&);

    int id = 0;                  // the type's resource id
    QString documentString;      // the newline-separated fields above
    int newCommand = 0;          // the File New command
    QString newMenuText;         // its entry in the File New menus
    int32_t magic = 0;           // the first four bytes of the type's files
    Factory factory = nullptr;   // empty: no editor registered for the type

    QString GetDocString(Field field) const;
    QString DocName() const { return GetDocString(Field::DocName); }
    QString Extension() const { return GetDocString(Field::FilterExt); }
    // The Open and Save As filter: the filter name, its pattern also in lower case where file
    // names are case-sensitive (a type's files are found whichever case their extension has).
    QString Filter() const;
    bool IsConfiguration() const;
    // A definition type with a frame factory, or the configuration type.
    bool HasEditor() const;
};

class DocumentTypes {
public:
    static constexpr int kConfiguration = 4;
    static constexpr int kReport = 7;
    static constexpr int kEquationSet = 8;
    static constexpr int kTranslation = 9;
    static constexpr int kDisplay = 12;

    // Every type in registration order.
    static const QList<DocumentType>& All();
    // The type of an id or File New command; nullptr when there is none.
    static const DocumentType* Find(int id);
    static const DocumentType* FindByNewCommand(int command);
    // The type a file belongs to by its extension, compared without regard to case; nullptr
    // when no type has it.
    static const DocumentType* FindByPath(const QString& path);
    // The File Open filter: every type with an editor, in registration order, then all files.
    static QString OpenFilter();

    // Replaces a definition type's factory and returns the one it had: the application
    // registers its editors this way, and tests plug in frames of their own. Unknown ids and
    // the configuration type are ignored.
    static DocumentType::Factory SetFactory(int id, DocumentType::Factory factory);

private:
    static QList<DocumentType>& Table();
};

// The factory of a frame class that is constructed from its host alone: a type's editor is
// plugged in with SetFactory(id, &MakeDefinitionFrame<ItsFrame>).
template <class Frame>
CDefinitionFrame* MakeDefinitionFrame(FrameHost& host)
{
    return new Frame(host);
}
