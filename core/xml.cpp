/*
 * Loads a dream journal into a pugixml tree and gives access to it through wrappers that read and
 * write element text in that tree. TXMLDocument reads the file, turns any declared encoding into
 * UTF-8, parses the buffer in place and keeps both. Each list wrapper shares, through IndexOf, one
 * cached vector of item nodes per list element, and every add, insert or delete changes the tree
 * and that vector together. Record accessors go through ChildElement, so reading a missing field
 * creates it empty. Save serializes as UTF-8 and converts to the declared encoding.
 */
#include "xml.h"

#include "convert.h"
#include "cp1251.h"
#include "error.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <cstring>

namespace {
// An empty text counts as blank too; only space, tab, CR and LF are blanks here.
bool IsBlank(const char* text) {
    for (; *text; ++text)
        if (!std::strchr(" \t\r\n", *text))
            return false;
    return true;
}

// A whitespace-only text kept as the only child (the load keeps it so that a value of blanks
// survives) is layout, not content, once the element gets child elements.
void DropLayoutText(pugi::xml_node parent) {
    const pugi::xml_node first = parent.first_child();
    // Only a lone blank text is dropped; a text with any other character, or one beside other
    // children, stays.
    if (first && first == parent.last_child() && first.type() == pugi::node_pcdata &&
        IsBlank(first.value()))
        parent.remove_child(first);
}

pugi::xml_node AppendElement(pugi::xml_node parent, const char* name) {
    // Must run before the append: afterwards the blank text is no longer the only child and would
    // be kept.
    DropLayoutText(parent);
    return parent.append_child(name);
}

pugi::xml_node ChildElement(pugi::xml_node parent, const char* name) {
    // Finds the first child of that name or appends an empty one, so even a getter adds a field
    // the record lacks.
    const pugi::xml_node child = parent.child(name);
    return child ? child : AppendElement(parent, name);
}

// The same, as the document holds it, for the numbers: no conversion to UTF-16 on the way.
std::string_view ElementValue(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    // An element with no children reads as empty; one lone text child gives its text; anything
    // else, such as a child element or a comment beside the text, throws.
    if (!first)
        return std::string_view();
    if (first != element.last_child() || first.type() != pugi::node_pcdata)
        throw Error(QStringLiteral("Element does not contain a single text node"));
    // The view points into the document's storage and is valid only until that node changes.
    return first.value();
}

QString ElementText(pugi::xml_node element) {
    const std::string_view value = ElementValue(element);
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

void SetElementText(pugi::xml_node element, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    pugi::xml_node first = element.first_child();
    // A lone text child is reused; otherwise every child, elements included, is removed first, so
    // the element ends up holding exactly one text node.
    if (!(first && first == element.last_child() && first.type() == pugi::node_pcdata)) {
        while (element.first_child())
            element.remove_child(element.first_child());
        first = element.append_child(pugi::node_pcdata);
    }
    // set_value copies the bytes, so the temporary UTF-8 array may go out of scope afterwards.
    first.set_value(utf8.constData());
}

Error ListIndexError(int i) {
    return Error(QStringLiteral("List index out of bounds (%1)").arg(i));
}

// The encoding named in the XML declaration at the start of the bytes, or an empty text.
QString DeclaredEncoding(const QByteArray& bytes) {
    // Only a declaration at the very first byte is looked at; leading blanks give an empty name,
    // which the callers take as UTF-8.
    if (!bytes.startsWith("<?xml"))
        return QString();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return QString();
    static const QRegularExpression encoding(
        QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Latin-1 maps every byte to one character, so the ASCII attribute is found whatever the
    // file's encoding; for encoding='windows-1251' the capture is windows-1251.
    const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1) : QString();
}

bool IsCp1251Name(const QString& name) {
    // Compared without case, so "Windows-1251" and "CP1251" match as well.
    return name.compare(u"windows-1251", Qt::CaseInsensitive) == 0 ||
           name.compare(u"cp1251", Qt::CaseInsensitive) == 0;
}

bool IsUtf8Name(const QString& name) {
    // An empty name counts as UTF-8, XML's default, so a file with no declared encoding is read
    // and saved as UTF-8.
    return name.isEmpty() || name.compare(u"utf-8", Qt::CaseInsensitive) == 0 ||
           name.compare(u"utf8", Qt::CaseInsensitive) == 0;
}

// Gathers pugixml's output in memory so that it can be re-encoded before the file is written once.
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};
} // namespace

// --- collections ---

TXMLNodeCollection::TXMLNodeCollection(TXMLDocument* document, pugi::xml_node element,
                                       const char* itemTag)
    : document(document), itemTag(itemTag), index(document->IndexOf(element, itemTag)) {}

int TXMLNodeCollection::GetCount() const {
    return int(index->items.size());
}

// Positions index the cached item vector, so item i is found without walking the element's
// children.
pugi::xml_node TXMLNodeCollection::Item(int i) const {
    if (i < 0 || i >= GetCount())
        throw ListIndexError(i);
    return index->items[std::size_t(i)];
}

void TXMLNodeCollection::PrefetchElement(int i) const {
    // Only a cache hint: an index out of range does nothing, and a prefetch never faults.
    if (i < 0 || i >= GetCount())
        return;
    // The element's first children are allocated right after it.
    const char* node =
        reinterpret_cast<const char*>(index->items[std::size_t(i)].internal_object());
    // Three 64-byte steps from the start of the node's record.
    for (int line = 0; line < 3; ++line)
        __builtin_prefetch(node + 64 * line);
}

void TXMLNodeCollection::PrefetchText(int i) const {
    if (i < 0 || i >= GetCount())
        return;
    // The names and values of the children lie together in the file's text.
    const char* text = index->items[std::size_t(i)].first_child().name();
    for (int line = 0; line < 5; ++line)
        __builtin_prefetch(text + 64 * line);
}

void TXMLNodeCollection::Delete(int i) {
    // Item throws for a bad index before either the tree or the vector changes; the node then
    // leaves the tree and the vector at the same position.
    const pugi::xml_node item = Item(i);
    index->element.remove_child(item);
    index->items.erase(index->items.begin() + i);
}

pugi::xml_node TXMLNodeCollection::AddItem() {
    // Appended after every other child and at the end of the vector, so the vector keeps the
    // elements' order.
    const pugi::xml_node item = AppendElement(index->element, itemTag);
    index->items.push_back(item);
    return item;
}

pugi::xml_node TXMLNodeCollection::InsertItem(int i) {
    // An index equal to the count appends, since there is no item to insert before; any other
    // index outside 0 to count - 1 throws through Item.
    if (i == GetCount())
        return AddItem();
    // The new node goes before item i, so it takes position i and the later items move up by one,
    // just as the vector insert does.
    const pugi::xml_node item = index->element.insert_child_before(itemTag, Item(i));
    index->items.insert(index->items.begin() + i, item);
    return item;
}

QString TXMLNamesType::GetItem(int i) const {
    return ElementText(Item(i));
}
void TXMLNamesType::SetItem(int i, const QString& name) {
    SetElementText(Item(i), name);
}
void TXMLNamesType::Add(const QString& name) {
    SetElementText(AddItem(), name);
}
void TXMLNamesType::Insert(int i, const QString& name) {
    SetElementText(InsertItem(i), name);
}

TXMLDreamType TXMLDreamsType::GetItem(int i) const {
    return TXMLDreamType(document, Item(i));
}
TXMLDreamType TXMLDreamsType::Add() {
    return TXMLDreamType(document, AddItem());
}
TXMLDreamType TXMLDreamsType::Insert(int i) {
    return TXMLDreamType(document, InsertItem(i));
}

// --- records ---

int TXMLDreamType::GetInteger(const char* name) const {
    // Parsed from the stored UTF-8 bytes, with no QString in between.
    return StrToInt(ElementValue(ChildElement(element, name)));
}

void TXMLDreamType::SetInteger(const char* name, int value) {
    SetElementText(ChildElement(element, name), IntToStr(value));
}

double TXMLDreamType::GetDt() const {
    return StrToFloat(ElementValue(ChildElement(element, "dt")));
}
int TXMLDreamType::GetClock() const {
    return GetInteger("clock");
}
QString TXMLDreamType::GetSubject() const {
    return ElementText(ChildElement(element, "subject"));
}
int TXMLDreamType::GetType() const {
    return GetInteger("type");
}
int TXMLDreamType::GetPlace() const {
    return GetInteger("place");
}
int TXMLDreamType::GetPosition() const {
    return GetInteger("position");
}
int TXMLDreamType::GetClarity() const {
    return GetInteger("clarity");
}
int TXMLDreamType::GetDuration() const {
    return GetInteger("duration");
}
QString TXMLDreamType::GetText() const {
    return ElementText(ChildElement(element, "text"));
}

void TXMLDreamType::SetDt(double value) {
    // Written with the separator the document was constructed with.
    SetElementText(ChildElement(element, "dt"), FloatToStr(value, document->DecimalSeparator()));
}
void TXMLDreamType::SetClock(int value) {
    SetInteger("clock", value);
}
void TXMLDreamType::SetSubject(const QString& value) {
    SetElementText(ChildElement(element, "subject"), value);
}
void TXMLDreamType::SetType(int value) {
    SetInteger("type", value);
}
void TXMLDreamType::SetPlace(int value) {
    SetInteger("place", value);
}
void TXMLDreamType::SetPosition(int value) {
    SetInteger("position", value);
}
void TXMLDreamType::SetClarity(int value) {
    SetInteger("clarity", value);
}
void TXMLDreamType::SetDuration(int value) {
    SetInteger("duration", value);
}
void TXMLDreamType::SetText(const QString& value) {
    SetElementText(ChildElement(element, "text"), value);
}

// --- root ---

TXMLNamesType TXMLContentsType::GetClocks() const {
    // Each list element is created if absent; its items are children of the given tag, e.g. Clocks
    // holds clock elements.
    return TXMLNamesType(document, ChildElement(element, "Clocks"), "clock");
}
TXMLNamesType TXMLContentsType::GetTypes() const {
    return TXMLNamesType(document, ChildElement(element, "Types"), "type");
}
TXMLNamesType TXMLContentsType::GetPlaces() const {
    return TXMLNamesType(document, ChildElement(element, "Places"), "place");
}
TXMLNamesType TXMLContentsType::GetPositions() const {
    return TXMLNamesType(document, ChildElement(element, "Positions"), "position");
}
TXMLDreamsType TXMLContentsType::GetDreams() const {
    return TXMLDreamsType(document, ChildElement(element, "Dreams"));
}

// --- document ---

// The file's bytes as pugixml reads them: UTF-8, or with a byte order mark, UTF-16 and UTF-8
// that pugixml converts itself. Other encodings are turned into UTF-8 here.
QByteArray TXMLDocument::ReadText(pugi::xml_encoding& encoding) const {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open '%1': %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // A failing read is reported rather than parsing a truncated text.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read '%1': %2").arg(fileName, file.errorString()));

    // With a byte order mark, pugixml detects the encoding from the bytes itself.
    encoding = pugi::encoding_auto;
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return bytes;
    // Without one, the declared name decides, and the bytes returned from here on are always
    // UTF-8.
    encoding = pugi::encoding_utf8;
    const QString declared = DeclaredEncoding(bytes);
    if (IsCp1251Name(declared))
        return Cp1251ToUtf8(bytes);
    if (IsUtf8Name(declared))
        return bytes;
    // Any other name is looked up by QStringDecoder; a name it does not know throws. A journal
    // read this way can be saved only after SetEncoding names UTF-8 or Windows-1251, since Save
    // throws for other names.
    QStringDecoder decoder(declared.toLatin1().constData());
    if (!decoder.isValid())
        throw Error(QStringLiteral("Cannot load '%1': the encoding '%2' is not supported")
                        .arg(fileName, declared));
    return QString(decoder.decode(bytes)).toUtf8();
}

TXMLDocument::TXMLDocument(const QString& fileName, QChar decimalSeparator)
    : fileName(fileName), decimalSeparator(decimalSeparator) {
    pugi::xml_encoding encoding;
    text = ReadText(encoding);
    // parse_ws_pcdata_single keeps a text of only blanks when it is an element's only child, which
    // keeps a value made of blanks. The declaration, comments, processing instructions and doctype
    // are parsed into the tree so that Save writes them back.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                             pugi::parse_pi | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    // Parsed where it lies: the document's texts stay in this buffer, which it keeps.
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(text.data(), std::size_t(text.size()), options, encoding);
    if (!result) {
        // Parsing changed the buffer; the place of the error is counted in the file's text.
        const QByteArray before = ReadText(encoding).left(qsizetype(result.offset));
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const int line = int(before.count('\n')) + 1;
        const int column = int(QString::fromUtf8(before.mid(lineStart)).size()) + 1;
        throw Error(QStringLiteral("Cannot load '%1': %2 at line %3, column %4")
                        .arg(fileName, QString::fromUtf8(result.description()))
                        .arg(line)
                        .arg(column));
    }
}

void TXMLDocument::SetEncoding(const QString& encoding) {
    pugi::xml_node declaration = document.first_child();
    // An empty document has a null first child, so it also gets a new declaration.
    if (declaration.type() != pugi::node_declaration) {
        declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
    }
    pugi::xml_attribute attribute = declaration.attribute("encoding");
    if (!attribute)
        attribute = declaration.append_attribute("encoding");
    // Only the name changes here; Save re-encodes the bytes according to it.
    attribute.set_value(encoding.toUtf8().constData());
}

void TXMLDocument::Save() const {
    ByteWriter writer;
    // Always serialized as UTF-8 with tab indentation; the declared name then decides the bytes
    // written to disk.
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    const pugi::xml_node declaration = document.first_child();
    const QString encoding = declaration.type() == pugi::node_declaration
                                 ? QString::fromUtf8(declaration.attribute("encoding").value())
                                 : QString();
    QByteArray bytes;
    if (IsCp1251Name(encoding))
        bytes = Utf8ToCp1251(writer.bytes);
    else if (IsUtf8Name(encoding))
        bytes = std::move(writer.bytes);
    else
        throw Error(
            QStringLiteral("Cannot save '%1' in the encoding '%2'").arg(fileName, encoding));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old journal in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Cannot save '%1': %2").arg(fileName, file.errorString()));
}

TXMLContentsType TXMLDocument::GetContents() {
    pugi::xml_node root = document.document_element();
    // An empty document gets a Contents root; any other root name is rejected, compared with case.
    if (!root)
        root = document.append_child("Contents");
    if (std::strcmp(root.name(), "Contents") != 0)
        throw Error(QStringLiteral("'%1' is not a dream journal: its root element is <%2>, not "
                                   "<Contents>")
                        .arg(fileName, QString::fromUtf8(root.name())));
    return TXMLContentsType(this, root);
}

TXMLItemIndex* TXMLDocument::IndexOf(pugi::xml_node element, const char* itemTag) {
    // One index per element, kept for the document's life and shared by every collection made on
    // that element, so a change made through one collection is seen by the others.
    for (const auto& index : indexes)
        if (index->element == element)
            return index.get();
    // Held by unique_ptr so that the returned pointer stays valid when the vector of indexes
    // grows.
    auto index = std::make_unique<TXMLItemIndex>();
    index->element = element;
    // Built once, from the children with the item tag in document order; children with other names
    // are not listed.
    for (pugi::xml_node item = element.child(itemTag); item; item = item.next_sibling(itemTag))
        index->items.push_back(item);
    indexes.push_back(std::move(index));
    return indexes.back().get();
}
