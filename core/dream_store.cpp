/*
 * Implements the store: the constructor writes a default journal when none exists, loads it into a
 * JournalDocument and arranges it. Reads and edits map a view index or table row through the
 * arrangement to a document record. Each edit is written to the document node and then announced
 * to the observers with the record's document index. Observers are held as plain pointers and told
 * in the order they were added, and the name lists are read and changed through the journal root.
 */
#include "dream_store.h"

#include "assertion.h"
#include "convert.h"
#include "datetime.h"
#include "dream_store_observer.h"
#include "error.h"
#include "journal_files.h"
#include "save_file.h"
#include "settings.h"
#include "strings.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
const char* const sourceName = "core/dream_store";

// The load's share of the progress; the first arrangement takes the rest.
constexpr double documentShare = 0.95;
} // namespace

// The document must be loaded before the root is taken and before the arrangement, which is built
// on the store and arranges its records. progress(1) comes only after the settings are made.
DreamStore::DreamStore(const QString& dataFolder, const Regional& regional,
                       const Progress& progress)
    : folder(dataFolder), rules(regional) {
    qCDebug(lcTrace) << "opening the journal in" << folder;
    const QString fileName = journalFile(folder);
    // A missing data file is written from defaults first so that the load below finds one; if that
    // writing failed, the load reports the missing file.
    if (!QFileInfo::exists(fileName)) {
        // QDir::mkdir makes only the last folder of the path.
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder);
        createDefaultFile();
    }
    document = std::make_unique<JournalDocument>(fileName, rules.decimalSeparator,
                                                 [&progress](double share) {
                                                     if (progress)
                                                         progress(documentShare * share);
                                                 });
    journal = document->root();
    document->setEncoding(QStringLiteral("Windows-1251"));
    // At first every record, by date, ascending: the arrangement's own defaults.
    arranged = std::make_unique<DreamArrangement>(*this);
    arranged->arrange();
    displaySettings = std::make_unique<Settings>(folder);
    if (progress)
        progress(1);
}

// The arrangement is released before the settings, the reverse of their member order, and both go
// before the document.
DreamStore::~DreamStore() {
    arranged.reset();
    displaySettings.reset(); // writes ini.txt
}

// Builds the default journal as XML text: the name lists are filled from the program's string
// resources, each name cut to 63 characters, followed by an empty <Dreams>. Lines end in CR LF.
void DreamStore::createDefaultFile() {
    const auto name = [](int id) { return loadString(id).left(63); };
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n"
                                  "<Contents>\n"
                                  "\t<Clocks>\n");
    for (int id = 2; id <= 7; ++id)
        text += (id == 7 ? QStringLiteral("        ") : QStringLiteral("\t\t")) +
                QStringLiteral("<clock>%1</clock>\n").arg(name(id));
    text += QStringLiteral("\t</Clocks>\n\t<Types>\n");
    for (int id = 8; id <= 10; ++id)
        text += QStringLiteral("\t\t<type>%1</type>\n").arg(name(id));
    text += QStringLiteral("\t</Types>\n\t<Places>\n\t\t<place>%1</place>\n\t</Places>\n"
                           "\t<Positions>\n")
                .arg(name(11));
    for (int id = 12; id <= 16; ++id)
        text += QStringLiteral("\t\t<position>%1</position>\n").arg(name(id));
    text += QStringLiteral("\t</Positions>\n\t<Dreams>\n\t</Dreams>\n</Contents>");
    text.replace(u'\n', QStringLiteral("\r\n"));

    try {
        writeFileWhole(journalFile(folder), text.toLatin1());
    } catch (const Error& error) {
        // Not reported here: loading the missing file reports it.
        qCDebug(lcTrace) << error.message();
    }
}

int DreamStore::count() const {
    return arranged->count();
}

// Maps the view index to a document record through the current arrangement, then takes that
// record's node.
DreamNode DreamStore::dreamNode(int viewIndex) {
    return journal.dreams().at(arranged->record(viewIndex));
}

Dream DreamStore::dream(int viewIndex) {
    return record(arranged->record(viewIndex));
}

int DreamStore::recordCount() const {
    return journal.dreams().count();
}

// Reads all fields at once and stamps them with the document index, so the copy carries its place
// in the document.
Dream DreamStore::record(int record) const {
    Dream dream = journal.dreams().at(record).fields();
    dream.record = record;
    return dream;
}

namespace {

// The column titles in English, as the header shows them once translated, and again in full
// for the tool tips, since a language may shorten the titles of the narrow columns.
const char* const columnTitles[tableColumnCount] = {
    QT_TRANSLATE_NOOP("DreamStore", "Date"),    QT_TRANSLATE_NOOP("DreamStore", "Clock"),
    QT_TRANSLATE_NOOP("DreamStore", "Subject"), QT_TRANSLATE_NOOP("DreamStore", "Type"),
    QT_TRANSLATE_NOOP("DreamStore", "Place"),   QT_TRANSLATE_NOOP("DreamStore", "Position"),
    QT_TRANSLATE_NOOP("DreamStore", "Clarity"), QT_TRANSLATE_NOOP("DreamStore", "Duration"),
    QT_TRANSLATE_NOOP("DreamStore", "Lock")};
struct TitleInFull {
    const char* source;
    const char* comment;
};
// QT_TRANSLATE_NOOP3 gives a {source, comment} pair, which TitleInFull holds. The comment "in
// full" makes these translations separate from the short header titles.
const TitleInFull columnTitlesInFull[tableColumnCount] = {
    QT_TRANSLATE_NOOP3("DreamStore", "Date", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Clock", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Subject", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Type", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Place", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Position", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Clarity", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Duration", "in full"),
    QT_TRANSLATE_NOOP3("DreamStore", "Lock", "in full")};

} // namespace

QString DreamStore::columnTitleInFull(Column column) {
    // An out-of-range column reaches the assertion before the array is indexed.
    if (int(column) < 0 || int(column) >= tableColumnCount)
        SOMNARA_ASSERT(0, sourceName);
    const TitleInFull& title = columnTitlesInFull[int(column)];
    return QCoreApplication::translate("DreamStore", title.source, title.comment);
}

QString DreamStore::cellText(int row, Column column) {
    // Row 0 is the header, so a data row is read at view index row - 1. Column::Text and any value
    // outside the enum reach the assertion below the switch.
    if (row == 0) {
        if (int(column) < 0 || int(column) >= tableColumnCount)
            SOMNARA_ASSERT(0, sourceName);
        return QCoreApplication::translate("DreamStore", columnTitles[int(column)]);
    }
    const DreamNode dream = dreamNode(row - 1);
    switch (column) {
    case Column::Date:
        return formatDateTime(dream.dt(), rules);
    case Column::Clock:
        return name(NameListKind::Clocks, dream.clock());
    case Column::Subject:
        return dream.subject();
    case Column::Type:
        return name(NameListKind::Types, dream.type());
    case Column::Place:
        return name(NameListKind::Places, dream.place());
    case Column::Position:
        return name(NameListKind::Positions, dream.position());
    case Column::Clarity:
        return formatInteger(dream.clarity());
    case Column::Duration:
        return formatInteger(dream.duration());
    case Column::Lock:
        return QString();
    case Column::Text:
        break;
    }
    SOMNARA_ASSERT(0, sourceName);
}

void DreamStore::setCellText(int row, Column column, const QString& text) {
    DreamNode dream = dreamNode(row - 1);
    switch (column) {
    case Column::Date:
        // Each parse runs first, as its setter's argument, so a parse that throws leaves the node
        // unchanged and nothing is announced.
        dream.setDt(parseDateTime(text, rules));
        break;
    case Column::Clock:
        dream.setClock(parseInteger(text));
        break;
    case Column::Subject:
        dream.setSubject(text);
        break;
    case Column::Type:
        dream.setType(parseInteger(text));
        break;
    case Column::Place:
        dream.setPlace(parseInteger(text));
        break;
    case Column::Position:
        dream.setPosition(parseInteger(text));
        break;
    case Column::Clarity:
        dream.setClarity(parseInteger(text));
        break;
    case Column::Duration:
        dream.setDuration(parseInteger(text));
        break;
    case Column::Lock:
    case Column::Text:
        SOMNARA_ASSERT(0, sourceName);
    }
    // Observers are told the document record rather than the row, since rows change with the
    // arrangement; nothing is re-arranged here.
    announceRecordChanged(arranged->record(row - 1), column);
}

void DreamStore::setDateTime(int row, double dateTime) {
    dreamNode(row - 1).setDt(dateTime);
    announceRecordChanged(arranged->record(row - 1), Column::Date);
}

void DreamStore::setText(int row, const QString& text) {
    dreamNode(row - 1).setText(text);
    announceRecordChanged(arranged->record(row - 1), Column::Text);
}

void DreamStore::newDream() {
    // Today's record with the defaults; it has no text until one is typed.
    journal.dreams().append(Dream{.dateTime = today(),
                                  .clock = 5,
                                  .subject = QStringLiteral("S U B J E C T"),
                                  .type = std::max(0, arranged->kindFilter()),
                                  .place = 0,
                                  .position = 0,
                                  .clarity = -1,
                                  .duration = 0,
                                  .text = QString()});
    // The appended record is the last in document order. It is read only when someone listens, and
    // it is announced before re-arranging.
    if (!observers.empty()) {
        const Dream added = record(recordCount() - 1);
        announce([&](DreamStoreObserver& observer) { observer.recordAdded(added); });
    }
    arranged->arrange();
}

void DreamStore::deleteDream(int viewIndex) {
    // The document index is taken before the removal and re-arranging, while the view index still
    // maps to the deleted record.
    const int deleted = arranged->record(viewIndex);
    journal.dreams().remove(deleted);
    announce([&](DreamStoreObserver& observer) { observer.recordDeleted(deleted); });
    arranged->arrange();
}

void DreamStore::save(const Progress& progress) {
    document->save(progress);
}

QStringList DreamStore::names(NameListKind kind) const {
    // Copies the list one entry at a time into a QStringList reserved to its size.
    const NameList list = journal.nameList(kind);
    QStringList names;
    const int count = list.count();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(list.at(i));
    return names;
}

QString DreamStore::name(NameListKind kind, int i) const {
    return journal.nameList(kind).at(i);
}

int DreamStore::nameCount(NameListKind kind) const {
    return journal.nameList(kind).count();
}

void DreamStore::addName(NameListKind kind, const QString& name) {
    journal.nameList(kind).append(name);
    announce([&](DreamStoreObserver& observer) { observer.nameAdded(kind, name); });
}

void DreamStore::renameName(NameListKind kind, int i, const QString& name) {
    journal.nameList(kind).replace(i, name);
    announce([&](DreamStoreObserver& observer) { observer.nameRenamed(kind, i, name); });
}

void DreamStore::removeName(NameListKind kind, int i) {
    journal.nameList(kind).blank(i);
    announce([&](DreamStoreObserver& observer) { observer.nameRemoved(kind, i); });
}

void DreamStore::addObserver(DreamStoreObserver* observer) {
    observers.push_back(observer);
}

void DreamStore::removeObserver(DreamStoreObserver* observer) {
    // std::erase drops every copy of the pointer; a pointer that is not there changes nothing.
    std::erase(observers, observer);
}

// Walks the vector itself, which is why an observer must not be added or removed from inside an
// announcement.
void DreamStore::announce(const std::function<void(DreamStoreObserver&)>& tell) {
    for (DreamStoreObserver* observer : observers)
        tell(*observer);
}

void DreamStore::announceRecordChanged(int record, Column column) {
    if (observers.empty())
        return;
    // Read once for every observer.
    const Dream changed = this->record(record);
    announce([&](DreamStoreObserver& observer) { observer.recordChanged(changed, column); });
}
