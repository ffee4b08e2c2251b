#pragma once

#include "dream.h"
#include "dream_keys.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// Bindings of data.xml: one thin value class per element kind over the XML document, each with
// typed accessors for its children. A child element that is missing when it is read through a
// getter or written is created empty and appended as the last child of its parent.

class JournalDocument;

// The four lists of names; a record refers to an entry by its index.
enum class NameListKind { Clocks, Types, Places, Positions };

// How far a long task has come, as the share done from 0 to 1; called on the task's thread.
using Progress = std::function<void(double share)>;

// The item elements of one collection element, in document order. Kept up to date by every add,
// insert and remove, so that reaching item i costs the same for the first and the millionth.
// The record list's index also holds the records' keys.
struct ItemIndex {
    pugi::xml_node element;
    std::vector<pugi::xml_node> items;
    std::unique_ptr<DreamKeys> keys;
};

class NodeCollection {
public:
    int count() const;
    // Throws Error "List index out of bounds (i)" outside the collection.
    void remove(int i);

protected:
    NodeCollection(JournalDocument* document, pugi::xml_node element, const char* itemTag);
    pugi::xml_node item(int i) const;
    pugi::xml_node appendItem();
    pugi::xml_node insertItem(int i);

    JournalDocument* document;
    const char* itemTag;
    ItemIndex* index;
};

// A list of names (Clocks, Types, Places, Positions); an entry's index is its position.
class NameList : public NodeCollection {
public:
    NameList(JournalDocument* document, pugi::xml_node element, const char* itemTag)
        : NodeCollection(document, element, itemTag) {}
    QString at(int i) const;
    void replace(int i, const QString& name);
    void append(const QString& name);
    void insert(int i, const QString& name);
    // Empties entry i, which keeps its index, so that the records naming the entries after it
    // keep their names.
    void blank(int i);
};

// One record. The getters read the child's text (see JournalDocument for the value forms) and
// throw Error when it does not convert. The setters keep the document's record keys current.
class DreamNode {
public:
    // `record` is the node's index among the records when the caller knows it, so that a
    // changed key finds its place in the keys at once.
    DreamNode(JournalDocument* document, pugi::xml_node element, int record = -1)
        : document(document), element(element), record(record) {}

    double dt() const;
    int clock() const;
    QString subject() const;
    int type() const;
    int place() const;
    int position() const;
    int clarity() const;
    int duration() const;
    QString text() const;
    // Every field at once, each read as its getter reads it, except that a missing child is
    // not created: a look at a whole record leaves the document as it was. A field that does
    // not convert has no value; an unreadable subject or text is empty. The caller, who knows
    // the record's index, sets Dream::record.
    Dream fields() const;

    void setDt(double value);
    void setClock(int value);
    void setSubject(const QString& value);
    void setType(int value);
    void setPlace(int value);
    void setPosition(int value);
    void setClarity(int value);
    void setDuration(int value);
    void setText(const QString& value);

private:
    int integer(const char* name) const;
    void setInteger(const char* name, int value);
    void setText(const char* name, const QByteArray& bytes);

    JournalDocument* document;
    pugi::xml_node element;
    int record;
};

class DreamList : public NodeCollection {
public:
    DreamList(JournalDocument* document, pugi::xml_node element)
        : NodeCollection(document, element, "Dream") {}
    DreamNode at(int i) const;
    DreamNode append();
    // A new last record holding the fields that have a value, its children in the order of a
    // new record in the file: dt, clock, subject, type, place, position, duration, clarity, and
    // the text when it is not empty. The store's new record and its replay from the change log
    // are both made here, so that they cannot differ.
    DreamNode append(const Dream& fields);
};

// The root element.
class JournalRoot {
public:
    JournalRoot(JournalDocument* document, pugi::xml_node element)
        : document(document), element(element) {}
    NameList nameList(NameListKind kind) const;
    DreamList dreams() const;

private:
    JournalDocument* document;
    pugi::xml_node element;
};

// The document of one file. Loads files declared in Windows-1251, UTF-8, UTF-16 or any other
// encoding the platform converts; saves in Windows-1251 or UTF-8, as the declaration names.
// Numbers with a fraction are written with the given decimal separator.
//
// The document holds the file's own Windows-1251 bytes, parsed in place, and reads and writes
// a value's text only when asked (see journal_text.h). The records and their keys are indexed
// as the file is loaded.
class JournalDocument {
public:
    // Throws Error naming the file, and for a damaged file the line and column. A file whose
    // text cannot be saved back as it is counts as damaged.
    explicit JournalDocument(const QString& fileName, QChar decimalSeparator,
                             const Progress& progress = {});

    void setEncoding(const QString& encoding);
    // Replaces the file whole, or leaves it as it was and throws Error.
    void save(const Progress& progress = {}) const;

    // Throws Error when the root element is not "Contents".
    JournalRoot root();
    QChar decimalSeparator() const { return separator; }

    // The sort and filter keys of the root's records, in document order.
    const DreamKeys& keys();
    // The records whose keys could not all be read at load, in document order.
    const std::vector<UnreadableRecord>& unreadableRecords() const { return unreadable; }

private:
    friend class NodeCollection;
    friend class NameList;
    friend class DreamNode;
    friend class JournalRoot;

    ItemIndex* indexOf(pugi::xml_node element, const char* itemTag, const Progress& progress = {});
    void indexRecords(ItemIndex& index, const Progress& progress);
    void keyChanged(pugi::xml_node dream, int& record, DreamKeys::Key key);

    pugi::xml_node appendElement(pugi::xml_node parent, const char* name);
    pugi::xml_node childElement(pugi::xml_node parent, const char* name);
    void setText(pugi::xml_node element, const QByteArray& bytes);

    QString fileName;
    QChar separator;
    QByteArray text; // the file's text, in which the document's values lie
    pugi::xml_document document;
    std::vector<std::unique_ptr<ItemIndex>> indexes;
    ItemIndex* records = nullptr; // the index that holds the keys
    // Elements whose only text, all blanks, was layout that went when they got child elements.
    std::vector<pugi::xml_node> droppedTexts;
    std::vector<UnreadableRecord> unreadable;
};
