#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// Bindings of data.xml: one thin value class per element kind over the XML document, each with
// typed accessors for its children. A child element that is missing when it is read or written
// is created empty and appended as the last child of its parent.

class TXMLDocument;

// The item elements of one collection element, in document order. Kept up to date by every add,
// insert and delete, so that reaching item i costs the same for the first and the millionth.
struct TXMLItemIndex {
    pugi::xml_node element;
    std::vector<pugi::xml_node> items;
};

class TXMLNodeCollection {
public:
    int GetCount() const;
    void Delete(int i);
    // Hints for walks over many items that read a value or two of each: without them every
    // item waits on memory. Fetch an item's element some steps ahead, then, a few steps later,
    // once the element is at hand, the text where its children lie.
    void PrefetchElement(int i) const;
    void PrefetchText(int i) const;

protected:
    TXMLNodeCollection(TXMLDocument* document, pugi::xml_node element, const char* itemTag);
    pugi::xml_node Item(int i) const;
    pugi::xml_node AddItem();
    pugi::xml_node InsertItem(int i);

    TXMLDocument* document;
    const char* itemTag;
    TXMLItemIndex* index;
};

// A list of names (Clocks, Types, Places, Positions); an entry's index is its position.
class TXMLNamesType : public TXMLNodeCollection {
public:
    TXMLNamesType(TXMLDocument* document, pugi::xml_node element, const char* itemTag)
        : TXMLNodeCollection(document, element, itemTag) {}
    QString GetItem(int i) const;
    void SetItem(int i, const QString& name);
    void Add(const QString& name);
    void Insert(int i, const QString& name);
};

// One record. The getters read the child's text (see TXMLDocument for the value forms).
class TXMLDreamType {
public:
    TXMLDreamType(const TXMLDocument* document, pugi::xml_node element)
        : document(document), element(element) {}

    double GetDt() const;
    int GetClock() const;
    QString GetSubject() const;
    int GetType() const;
    int GetPlace() const;
    int GetPosition() const;
    int GetClarity() const;
    int GetDuration() const;
    QString GetText() const;

    void SetDt(double value);
    void SetClock(int value);
    void SetSubject(const QString& value);
    void SetType(int value);
    void SetPlace(int value);
    void SetPosition(int value);
    void SetClarity(int value);
    void SetDuration(int value);
    void SetText(const QString& value);

private:
    int GetInteger(const char* name) const;
    void SetInteger(const char* name, int value);

    const TXMLDocument* document;
    pugi::xml_node element;
};

class TXMLDreamsType : public TXMLNodeCollection {
public:
    TXMLDreamsType(TXMLDocument* document, pugi::xml_node element)
        : TXMLNodeCollection(document, element, "Dream") {}
    TXMLDreamType GetItem(int i) const;
    TXMLDreamType Add();
    TXMLDreamType Insert(int i);
};

// The root element.
class TXMLContentsType {
public:
    TXMLContentsType(TXMLDocument* document, pugi::xml_node element)
        : document(document), element(element) {}
    TXMLNamesType GetClocks() const;
    TXMLNamesType GetTypes() const;
    TXMLNamesType GetPlaces() const;
    TXMLNamesType GetPositions() const;
    TXMLDreamsType GetDreams() const;

private:
    TXMLDocument* document;
    pugi::xml_node element;
};

// The document of one file. Loads files declared in Windows-1251, UTF-8, UTF-16 or any other
// encoding the platform converts; saves in Windows-1251 or UTF-8, as the declaration names.
// Numbers with a fraction are written with the given decimal separator.
class TXMLDocument {
public:
    // Throws Error naming the file, and for XML errors the line and column.
    TXMLDocument(const QString& fileName, QChar decimalSeparator);

    void SetEncoding(const QString& encoding);
    // Replaces the file whole, or leaves it as it was and throws Error.
    void Save() const;

    // Throws Error when the root element is not "Contents".
    TXMLContentsType GetContents();
    QChar DecimalSeparator() const { return decimalSeparator; }
    TXMLItemIndex* IndexOf(pugi::xml_node element, const char* itemTag);

private:
    QByteArray ReadText(pugi::xml_encoding& encoding) const;

    QString fileName;
    QChar decimalSeparator;
    QByteArray text; // the file's text, in which the document's values lie
    pugi::xml_document document;
    std::vector<std::unique_ptr<TXMLItemIndex>> indexes;
};
