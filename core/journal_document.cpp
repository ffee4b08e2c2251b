#include "journal_document.h"

#include "convert.h"
#include "error.h"
#include "journal_text.h"
#include "journal_writer.h"
#include "save_file.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {
// Shares of a load's progress: reading the file, then parsing it, then indexing the records.
constexpr double readShare = 0.35;
constexpr double parsedShare = 0.85;

// The text of an element as the document holds it: the element's own text, or that of its only
// child. An element with no content reads as the empty text.
std::string_view elementValue(pugi::xml_node element) {
    const char* value = element.value(); // the text the parser found as its first content
    const pugi::xml_node first = element.first_child();
    if (!first)
        return value;
    if (*value || first != element.last_child() || first.type() != pugi::node_pcdata)
        throw Error(QCoreApplication::translate("JournalDocument",
                                                "Element does not contain a single text node"));
    return first.value();
}

// Plain ASCII is read as it stands; anything else is decoded first, so that references count
// and a message shows the text as the user would.
bool needsDecoding(std::string_view value) {
    return std::any_of(value.begin(), value.end(),
                       [](char c) { return c == '&' || static_cast<unsigned char>(c) >= 0x80; });
}

int readInteger(std::string_view value) {
    return needsDecoding(value) ? parseInteger(decodeText(value)) : parseInteger(value);
}

double readFloat(std::string_view value) {
    return needsDecoding(value) ? parseFloat(decodeText(value)) : parseFloat(value);
}

QString elementText(pugi::xml_node element) {
    return decodeText(elementValue(element));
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
    return Error(
        QCoreApplication::translate("JournalDocument", "List index out of bounds (%1)").arg(i));
}

const char* keyName(DreamKeys::Key key) {
    switch (key) {
    case DreamKeys::Key::Date:
        return "dt";
    case DreamKeys::Key::Clarity:
        return "clarity";
    case DreamKeys::Key::Duration:
        return "duration";
    case DreamKeys::Key::Type:
        return "type";
    }
    Q_UNREACHABLE();
}

constexpr DreamKeys::Key allKeys[] = {DreamKeys::Key::Date, DreamKeys::Key::Clarity,
                                      DreamKeys::Key::Duration, DreamKeys::Key::Type};

// Compared in line: a load compares every child name of a million records.
template <std::size_t size> bool nameIs(const char* name, const char (&expected)[size]) {
    for (std::size_t i = 0; i < size; ++i)
        if (name[i] != expected[i])
            return false;
    return true;
}

// The key whose element has this name, or -1.
int keyNamed(const char* name) {
    switch (name[0]) {
    case 'd':
        return nameIs(name, "dt")         ? int(DreamKeys::Key::Date)
               : nameIs(name, "duration") ? int(DreamKeys::Key::Duration)
                                          : -1;
    case 'c':
        return nameIs(name, "clarity") ? int(DreamKeys::Key::Clarity) : -1;
    case 't':
        return nameIs(name, "type") ? int(DreamKeys::Key::Type) : -1;
    default:
        return -1;
    }
}

// The key elements of a record: the first child of each name, as the getters find it.
void keyElements(pugi::xml_node dream, pugi::xml_node (&elements)[4]) {
    int found = 0;
    for (pugi::xml_node child = dream.first_child(); child && found < 4;
         child = child.next_sibling()) {
        const int key = keyNamed(child.name());
        if (key >= 0 && !elements[key]) {
            elements[key] = child;
            ++found;
        }
    }
}

// Reads one key into the keys as the getter would read it, and says why when it cannot.
void readKey(DreamKeys& keys, int record, DreamKeys::Key key, pugi::xml_node element,
             QString* reason) {
    try {
        // A missing element reads as an empty one.
        const std::string_view value = element ? elementValue(element) : std::string_view();
        if (key == DreamKeys::Key::Date)
            keys.setDate(record, readFloat(value));
        else
            keys.setInteger(key, record, readInteger(value));
    } catch (const Error& error) {
        if (key == DreamKeys::Key::Date)
            keys.setDate(record, std::nullopt);
        else
            keys.setInteger(key, record, std::nullopt);
        if (reason) {
            if (!reason->isEmpty())
                *reason += QStringLiteral("; ");
            *reason +=
                QStringLiteral("<%1>: %2")
                    .arg(QLatin1StringView(keyName(key)),
                         element ? error.message()
                                 : QCoreApplication::translate("JournalDocument", "missing"));
        }
    }
}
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

void NodeCollection::remove(int i) {
    index->element.remove_child(item(i));
    index->items.erase(index->items.begin() + i);
    if (index->keys)
        index->keys->remove(i);
}

pugi::xml_node NodeCollection::appendItem() {
    const pugi::xml_node appended = document->appendElement(index->element, itemTag);
    index->items.push_back(appended);
    if (index->keys)
        index->keys->insert(index->keys->count());
    return appended;
}

pugi::xml_node NodeCollection::insertItem(int i) {
    if (i == count())
        return appendItem();
    const pugi::xml_node inserted = index->element.insert_child_before(itemTag, item(i));
    index->items.insert(index->items.begin() + i, inserted);
    if (index->keys)
        index->keys->insert(i);
    return inserted;
}

QString NameList::at(int i) const {
    return elementText(item(i));
}
void NameList::replace(int i, const QString& name) {
    document->setText(item(i), encodeText(name));
}
void NameList::append(const QString& name) {
    document->setText(appendItem(), encodeText(name));
}
void NameList::insert(int i, const QString& name) {
    document->setText(insertItem(i), encodeText(name));
}
void NameList::blank(int i) {
    // A new empty element, not an emptied one: whatever the old one held goes with it.
    remove(i);
    insert(i, QString());
}

DreamNode DreamList::at(int i) const {
    return DreamNode(document, item(i), i);
}
DreamNode DreamList::append() {
    const pugi::xml_node appended = appendItem();
    return DreamNode(document, appended, count() - 1);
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
    return readInteger(elementValue(document->childElement(element, name)));
}

void DreamNode::setText(const char* name, const QByteArray& bytes) {
    document->setText(document->childElement(element, name), bytes);
}

void DreamNode::setInteger(const char* name, int value) {
    setText(name, formatInteger(value).toLatin1());
}

double DreamNode::dt() const {
    return readFloat(elementValue(document->childElement(element, "dt")));
}
int DreamNode::clock() const {
    return integer("clock");
}
QString DreamNode::subject() const {
    return elementText(document->childElement(element, "subject"));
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
    return elementText(document->childElement(element, "text"));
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
    setText("dt", encodeText(formatFloat(value, document->decimalSeparator())));
    document->keyChanged(element, record, DreamKeys::Key::Date);
}
void DreamNode::setClock(int value) {
    setInteger("clock", value);
}
void DreamNode::setSubject(const QString& value) {
    setText("subject", encodeText(value));
}
void DreamNode::setType(int value) {
    setInteger("type", value);
    document->keyChanged(element, record, DreamKeys::Key::Type);
}
void DreamNode::setPlace(int value) {
    setInteger("place", value);
}
void DreamNode::setPosition(int value) {
    setInteger("position", value);
}
void DreamNode::setClarity(int value) {
    setInteger("clarity", value);
    document->keyChanged(element, record, DreamKeys::Key::Clarity);
}
void DreamNode::setDuration(int value) {
    setInteger("duration", value);
    document->keyChanged(element, record, DreamKeys::Key::Duration);
}
void DreamNode::setText(const QString& value) {
    setText("text", encodeText(value));
}

// --- root ---

NameList JournalRoot::nameList(NameListKind kind) const {
    switch (kind) {
    case NameListKind::Clocks:
        return NameList(document, document->childElement(element, "Clocks"), "clock");
    case NameListKind::Types:
        return NameList(document, document->childElement(element, "Types"), "type");
    case NameListKind::Places:
        return NameList(document, document->childElement(element, "Places"), "place");
    case NameListKind::Positions:
        return NameList(document, document->childElement(element, "Positions"), "position");
    }
    Q_UNREACHABLE();
}
DreamList JournalRoot::dreams() const {
    return DreamList(document, document->childElement(element, "Dreams"));
}

// --- document ---

JournalDocument::JournalDocument(const QString& fileName, QChar decimalSeparator,
                                 const Progress& progress)
    : fileName(fileName), separator(decimalSeparator) {
    const auto report = [&progress](double share) {
        if (progress)
            progress(share);
    };
    text = readJournalText(fileName, [&](qint64 read, qint64 size) {
        report(readShare * double(read) / double(size));
    });
    // The values stay as the file has them: no references are resolved, and a text that is the
    // first content of its element is kept in the element itself, which halves the nodes of a
    // record. A text of blanks alone is a value (a name of blanks), not layout.
    const unsigned options = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol |
                             pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                             pugi::parse_doctype | pugi::parse_ws_pcdata_single |
                             pugi::parse_embed_pcdata;
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        text.data(), std::size_t(text.size()), options, pugi::encoding_utf8);
    if (!result) {
        const TextPlace place = placesInJournalFile(fileName, {qsizetype(result.offset)}).front();
        throw damagedJournalError(fileName, QString::fromUtf8(result.description()), place);
    }
    report(parsedShare);

    // The records and their keys now, so that the load does all the reading.
    const pugi::xml_node rootElement = document.document_element();
    if (std::strcmp(rootElement.name(), "Contents") == 0)
        if (const pugi::xml_node dreams = rootElement.child("Dreams"))
            indexOf(dreams, "Dream",
                    [&](double share) { report(parsedShare + (1 - parsedShare) * share); });
    report(1);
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
    attribute.set_value(encodeText(encoding, true).constData());
}

void JournalDocument::save(const Progress& progress) const {
    const pugi::xml_node declaration = document.first_child();
    const QString encoding = declaration.type() == pugi::node_declaration
                                 ? decodeText(declaration.attribute("encoding").value())
                                 : QString();
    if (!isCp1251Name(encoding) && !isUtf8Name(encoding))
        throw Error(
            QCoreApplication::translate("JournalDocument", "Cannot save '%1' in the encoding '%2'")
                .arg(fileName, encoding));
    writeFileWhole(fileName, [&](QIODevice& device) {
        JournalWriter writer(device, fileName, !isCp1251Name(encoding));
        writer.setDroppedTexts(droppedTexts);
        if (records && progress)
            writer.setProgress(records->element, int(records->items.size()), progress);
        writer.write(document);
    });
}

JournalRoot JournalDocument::root() {
    pugi::xml_node root = document.document_element();
    if (!root)
        root = document.append_child("Contents");
    if (std::strcmp(root.name(), "Contents") != 0)
        throw Error(QCoreApplication::translate(
                        "JournalDocument",
                        "'%1' is not a dream journal: its root element is <%2>, not "
                        "<Contents>")
                        .arg(fileName, decodeText(root.name())));
    return JournalRoot(this, root);
}

const DreamKeys& JournalDocument::keys() {
    root().dreams(); // indexes the records when the file had none
    return *records->keys;
}

ItemIndex* JournalDocument::indexOf(pugi::xml_node element, const char* itemTag,
                                    const Progress& progress) {
    for (const auto& index : indexes)
        if (index->element == element)
            return index.get();
    auto index = std::make_unique<ItemIndex>();
    index->element = element;
    // The first record list reached is the root's: the store reaches nothing else by that tag.
    if (!records && std::strcmp(itemTag, "Dream") == 0) {
        records = index.get();
        indexRecords(*index, progress);
    } else {
        for (pugi::xml_node item = element.child(itemTag); item; item = item.next_sibling(itemTag))
            index->items.push_back(item);
    }
    indexes.push_back(std::move(index));
    return indexes.back().get();
}

// One walk over the records, reading their keys as it goes. A record's elements lie together
// in the file's text, a thousand bytes or so after the last record's: fetched a few records
// ahead, they are at hand when their turn comes.
void JournalDocument::indexRecords(ItemIndex& index, const Progress& progress) {
    index.keys = std::make_unique<DreamKeys>();
    DreamKeys& keys = *index.keys;
    std::vector<qsizetype> offsets;
    constexpr int fetchAhead = 8;
    pugi::xml_node ahead = index.element.first_child();
    for (int step = 0; ahead && step < fetchAhead; ++step)
        ahead = ahead.next_sibling();
    for (pugi::xml_node dream = index.element.first_child(); dream; dream = dream.next_sibling()) {
        if (ahead) {
            const char* text = ahead.name();
            for (int line = 0; line < 4; ++line)
                __builtin_prefetch(text + 64 * line);
            ahead = ahead.next_sibling();
        }
        if (dream.type() != pugi::node_element || !nameIs(dream.name(), "Dream"))
            continue;
        const int record = int(index.items.size());
        index.items.push_back(dream);
        pugi::xml_node elements[4] = {};
        keyElements(dream, elements);
        keys.insert(record);
        QString reason;
        for (const DreamKeys::Key key : allKeys)
            readKey(keys, record, key, elements[int(key)], &reason);
        if (!reason.isEmpty()) {
            unreadable.push_back({record, 0, reason});
            offsets.push_back(qsizetype(dream.offset_debug()));
        }
        // The share of the file passed, which the records fill.
        if (progress && record % 65536 == 0 && !text.isEmpty()) {
            const auto at = reinterpret_cast<std::uintptr_t>(dream.name()) -
                            reinterpret_cast<std::uintptr_t>(text.constData());
            progress(std::clamp(double(at) / double(text.size()), 0.0, 1.0));
        }
    }
    if (!offsets.empty()) {
        const std::vector<TextPlace> places = placesInJournalFile(fileName, offsets);
        for (std::size_t i = 0; i < unreadable.size(); ++i)
            unreadable[i].line = places[i].line;
    }
}

void JournalDocument::keyChanged(pugi::xml_node dream, int& record, DreamKeys::Key key) {
    if (!records || dream.parent() != records->element)
        return;
    const std::vector<pugi::xml_node>& items = records->items;
    if (record < 0 || record >= int(items.size()) || items[std::size_t(record)] != dream)
        record = int(std::find(items.begin(), items.end(), dream) - items.begin());
    if (record == int(items.size()))
        return;
    readKey(*records->keys, record, key, dream.child(keyName(key)), nullptr);
}

// A whitespace-only text kept as the only content (the load keeps it so that a value of blanks
// survives) is layout, not content, once the element gets child elements.
pugi::xml_node JournalDocument::appendElement(pugi::xml_node parent, const char* name) {
    const pugi::xml_node first = parent.first_child();
    if (!first && *parent.value() && isBlank(parent.value()) &&
        std::find(droppedTexts.begin(), droppedTexts.end(), parent) == droppedTexts.end())
        droppedTexts.push_back(parent);
    else if (first && first == parent.last_child() && first.type() == pugi::node_pcdata &&
             isBlank(first.value()))
        parent.remove_child(first);
    return parent.append_child(name);
}

pugi::xml_node JournalDocument::childElement(pugi::xml_node parent, const char* name) {
    const pugi::xml_node child = parent.child(name);
    return child ? child : appendElement(parent, name);
}

// Replaces the element's content with the text.
void JournalDocument::setText(pugi::xml_node element, const QByteArray& bytes) {
    const pugi::xml_node first = element.first_child();
    const bool ownText = *element.value() || element.text().data() == element;
    if (first && (ownText || first != element.last_child() || first.type() != pugi::node_pcdata))
        while (element.first_child())
            element.remove_child(element.first_child());
    droppedTexts.erase(std::remove(droppedTexts.begin(), droppedTexts.end(), element),
                       droppedTexts.end());
    element.text().set(bytes.constData(), std::size_t(bytes.size()));
}
