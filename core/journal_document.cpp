#include "journal_document.h"

#include "convert.h"
#include "cp1251.h"
#include "error.h"
#include "save_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstring>
#include <optional>

namespace {
bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!std::strchr(" \t\r\n", *text))
            return false;
    return true;
}

// A whitespace-only text kept as the only child (the load keeps it so that a value of blanks
// survives) is layout, not content, once the element gets child elements.
void dropLayoutText(pugi::xml_node parent) {
    const pugi::xml_node first = parent.first_child();
    if (first && first == parent.last_child() && first.type() == pugi::node_pcdata &&
        isBlank(first.value()))
        parent.remove_child(first);
}

pugi::xml_node appendElement(pugi::xml_node parent, const char* name) {
    dropLayoutText(parent);
    return parent.append_child(name);
}

pugi::xml_node childElement(pugi::xml_node parent, const char* name) {
    const pugi::xml_node child = parent.child(name);
    return child ? child : appendElement(parent, name);
}

// The same, as the document holds it, for the numbers: no conversion to UTF-16 on the way.
std::string_view elementValue(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    if (!first)
        return std::string_view();
    if (first != element.last_child() || first.type() != pugi::node_pcdata)
        throw Error(QStringLiteral("Element does not contain a single text node"));
    return first.value();
}

QString elementText(pugi::xml_node element) {
    const std::string_view value = elementValue(element);
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

void setElementText(pugi::xml_node element, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    pugi::xml_node first = element.first_child();
    if (!(first && first == element.last_child() && first.type() == pugi::node_pcdata)) {
        while (element.first_child())
            element.remove_child(element.first_child());
        first = element.append_child(pugi::node_pcdata);
    }
    first.set_value(utf8.constData());
}

// The value of one field, or nothing when the document's text does not convert.
template <class Read> auto readable(Read read) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Error&) {
        return std::nullopt;
    }
}

Error listIndexError(int i) {
    return Error(QStringLiteral("List index out of bounds (%1)").arg(i));
}

// The encoding named in the XML declaration at the start of the bytes, or an empty text.
QString declaredEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml"))
        return QString();
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return QString();
    static const QRegularExpression encoding(
        QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1) : QString();
}

bool isCp1251Name(const QString& name) {
    return name.compare(u"windows-1251", Qt::CaseInsensitive) == 0 ||
           name.compare(u"cp1251", Qt::CaseInsensitive) == 0;
}

bool isUtf8Name(const QString& name) {
    return name.isEmpty() || name.compare(u"utf-8", Qt::CaseInsensitive) == 0 ||
           name.compare(u"utf8", Qt::CaseInsensitive) == 0;
}

struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};
} // namespace

// --- collections ---

NodeCollection::NodeCollection(JournalDocument* document, pugi::xml_node element,
                               const char* itemTag)
    : document(document), itemTag(itemTag), index(document->indexOf(element, itemTag)) {}

int NodeCollection::count() const {
    return int(index->items.size());
}

pugi::xml_node NodeCollection::item(int i) const {
    if (i < 0 || i >= count())
        throw listIndexError(i);
    return index->items[std::size_t(i)];
}

void NodeCollection::prefetchElement(int i) const {
    if (i < 0 || i >= count())
        return;
    // The element's first children are allocated right after it.
    const char* node =
        reinterpret_cast<const char*>(index->items[std::size_t(i)].internal_object());
    for (int line = 0; line < 3; ++line)
        __builtin_prefetch(node + 64 * line);
}

void NodeCollection::prefetchText(int i) const {
    if (i < 0 || i >= count())
        return;
    // The names and values of the children lie together in the file's text.
    const char* text = index->items[std::size_t(i)].first_child().name();
    for (int line = 0; line < 5; ++line)
        __builtin_prefetch(text + 64 * line);
}

void NodeCollection::remove(int i) {
    index->element.remove_child(item(i));
    index->items.erase(index->items.begin() + i);
}

pugi::xml_node NodeCollection::appendItem() {
    const pugi::xml_node appended = appendElement(index->element, itemTag);
    index->items.push_back(appended);
    return appended;
}

pugi::xml_node NodeCollection::insertItem(int i) {
    if (i == count())
        return appendItem();
    const pugi::xml_node inserted = index->element.insert_child_before(itemTag, item(i));
    index->items.insert(index->items.begin() + i, inserted);
    return inserted;
}

QString NameList::at(int i) const {
    return elementText(item(i));
}
void NameList::replace(int i, const QString& name) {
    setElementText(item(i), name);
}
void NameList::append(const QString& name) {
    setElementText(appendItem(), name);
}
void NameList::insert(int i, const QString& name) {
    setElementText(insertItem(i), name);
}
void NameList::blank(int i) {
    // A new empty element, not an emptied one: whatever the old one held goes with it.
    remove(i);
    insert(i, QString());
}

DreamNode DreamList::at(int i) const {
    return DreamNode(document, item(i));
}
DreamNode DreamList::append() {
    return DreamNode(document, appendItem());
}
DreamNode DreamList::append(const Dream& fields) {
    DreamNode dream = append();
    if (fields.dateTime)
        dream.setDt(*fields.dateTime);
    if (fields.clock)
        dream.setClock(*fields.clock);
    dream.setSubject(fields.subject);
    if (fields.type)
        dream.setType(*fields.type);
    if (fields.place)
        dream.setPlace(*fields.place);
    if (fields.position)
        dream.setPosition(*fields.position);
    if (fields.duration)
        dream.setDuration(*fields.duration);
    if (fields.clarity)
        dream.setClarity(*fields.clarity);
    if (!fields.text.isEmpty())
        dream.setText(fields.text);
    return dream;
}

// --- records ---

int DreamNode::integer(const char* name) const {
    return parseInteger(elementValue(childElement(element, name)));
}

void DreamNode::setInteger(const char* name, int value) {
    setElementText(childElement(element, name), formatInteger(value));
}

double DreamNode::dt() const {
    return parseFloat(elementValue(childElement(element, "dt")));
}
int DreamNode::clock() const {
    return integer("clock");
}
QString DreamNode::subject() const {
    return elementText(childElement(element, "subject"));
}
int DreamNode::type() const {
    return integer("type");
}
int DreamNode::place() const {
    return integer("place");
}
int DreamNode::position() const {
    return integer("position");
}
int DreamNode::clarity() const {
    return integer("clarity");
}
int DreamNode::duration() const {
    return integer("duration");
}
QString DreamNode::text() const {
    return elementText(childElement(element, "text"));
}

Dream DreamNode::fields() const {
    // A missing child is a null node, whose value is empty.
    const auto value = [this](const char* name) { return elementValue(element.child(name)); };
    const auto number = [&](const char* name) {
        return readable([&] { return parseInteger(value(name)); });
    };
    const auto text = [&](const char* name) {
        return readable([&] { return elementText(element.child(name)); }).value_or(QString());
    };
    return Dream{.dateTime = readable([&] { return parseFloat(value("dt")); }),
                 .clock = number("clock"),
                 .subject = text("subject"),
                 .type = number("type"),
                 .place = number("place"),
                 .position = number("position"),
                 .clarity = number("clarity"),
                 .duration = number("duration"),
                 .text = text("text")};
}

void DreamNode::setDt(double value) {
    setElementText(childElement(element, "dt"), formatFloat(value, document->decimalSeparator()));
}
void DreamNode::setClock(int value) {
    setInteger("clock", value);
}
void DreamNode::setSubject(const QString& value) {
    setElementText(childElement(element, "subject"), value);
}
void DreamNode::setType(int value) {
    setInteger("type", value);
}
void DreamNode::setPlace(int value) {
    setInteger("place", value);
}
void DreamNode::setPosition(int value) {
    setInteger("position", value);
}
void DreamNode::setClarity(int value) {
    setInteger("clarity", value);
}
void DreamNode::setDuration(int value) {
    setInteger("duration", value);
}
void DreamNode::setText(const QString& value) {
    setElementText(childElement(element, "text"), value);
}

// --- root ---

NameList JournalRoot::nameList(NameListKind kind) const {
    switch (kind) {
    case NameListKind::Clocks:
        return NameList(document, childElement(element, "Clocks"), "clock");
    case NameListKind::Types:
        return NameList(document, childElement(element, "Types"), "type");
    case NameListKind::Places:
        return NameList(document, childElement(element, "Places"), "place");
    case NameListKind::Positions:
        return NameList(document, childElement(element, "Positions"), "position");
    }
    Q_UNREACHABLE();
}
DreamList JournalRoot::dreams() const {
    return DreamList(document, childElement(element, "Dreams"));
}

// --- document ---

// The file's bytes as pugixml reads them: UTF-8, or with a byte order mark, UTF-16 and UTF-8
// that pugixml converts itself. Other encodings are turned into UTF-8 here.
QByteArray JournalDocument::readText(pugi::xml_encoding& encoding) const {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open '%1': %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read '%1': %2").arg(fileName, file.errorString()));

    encoding = pugi::encoding_auto;
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return bytes;
    encoding = pugi::encoding_utf8;
    const QString declared = declaredEncoding(bytes);
    if (isCp1251Name(declared))
        return cp1251ToUtf8(bytes);
    if (isUtf8Name(declared))
        return bytes;
    QStringDecoder decoder(declared.toLatin1().constData());
    if (!decoder.isValid())
        throw Error(QStringLiteral("Cannot load '%1': the encoding '%2' is not supported")
                        .arg(fileName, declared));
    return QString(decoder.decode(bytes)).toUtf8();
}

JournalDocument::JournalDocument(const QString& fileName, QChar decimalSeparator)
    : fileName(fileName), separator(decimalSeparator) {
    pugi::xml_encoding encoding;
    text = readText(encoding);
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                             pugi::parse_pi | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    // Parsed where it lies: the document's texts stay in this buffer, which it keeps.
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(text.data(), std::size_t(text.size()), options, encoding);
    if (!result) {
        // Parsing changed the buffer; the place of the error is counted in the file's text.
        const QByteArray before = readText(encoding).left(qsizetype(result.offset));
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        const int line = int(before.count('\n')) + 1;
        const int column = int(QString::fromUtf8(before.mid(lineStart)).size()) + 1;
        throw Error(QStringLiteral("Cannot load '%1': %2 at line %3, column %4")
                        .arg(fileName, QString::fromUtf8(result.description()))
                        .arg(line)
                        .arg(column));
    }
}

void JournalDocument::setEncoding(const QString& encoding) {
    pugi::xml_node declaration = document.first_child();
    if (declaration.type() != pugi::node_declaration) {
        declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
    }
    pugi::xml_attribute attribute = declaration.attribute("encoding");
    if (!attribute)
        attribute = declaration.append_attribute("encoding");
    attribute.set_value(encoding.toUtf8().constData());
}

void JournalDocument::save() const {
    ByteWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    const pugi::xml_node declaration = document.first_child();
    const QString encoding = declaration.type() == pugi::node_declaration
                                 ? QString::fromUtf8(declaration.attribute("encoding").value())
                                 : QString();
    QByteArray bytes;
    if (isCp1251Name(encoding))
        bytes = utf8ToCp1251(writer.bytes);
    else if (isUtf8Name(encoding))
        bytes = std::move(writer.bytes);
    else
        throw Error(
            QStringLiteral("Cannot save '%1' in the encoding '%2'").arg(fileName, encoding));

    writeFileWhole(fileName, bytes);
}

JournalRoot JournalDocument::root() {
    pugi::xml_node root = document.document_element();
    if (!root)
        root = document.append_child("Contents");
    if (std::strcmp(root.name(), "Contents") != 0)
        throw Error(QStringLiteral("'%1' is not a dream journal: its root element is <%2>, not "
                                   "<Contents>")
                        .arg(fileName, QString::fromUtf8(root.name())));
    return JournalRoot(this, root);
}

ItemIndex* JournalDocument::indexOf(pugi::xml_node element, const char* itemTag) {
    for (const auto& index : indexes)
        if (index->element == element)
            return index.get();
    auto index = std::make_unique<ItemIndex>();
    index->element = element;
    for (pugi::xml_node item = element.child(itemTag); item; item = item.next_sibling(itemTag))
        index->items.push_back(item);
    indexes.push_back(std::move(index));
    return indexes.back().get();
}
