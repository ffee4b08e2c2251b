#pragma once

#include "column.h"
#include "dream.h"
#include "dream_arrangement.h"
#include "journal_document.h"
#include "regional.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DreamStoreObserver;
class Settings;

// The one object through which the program reaches the dream records and the name lists.
// Every change goes to the document in memory; the file is written only by save(). Each change
// is announced to the observers (dream_store_observer.h), in the order they were added.
//
// Records are addressed by view index (0 .. count()-1) or by table row (view index + 1;
// row 0 is the header), as each operation says. Indexes outside the view throw Error.
//
// A store may be built on a worker thread and then handed to the thread that uses it; from then
// on it belongs to that thread alone.
class DreamStore {
public:
    // Keeps data.xml and ini.txt in dataFolder. Writes the default data file when there is
    // none (creating the folder), then loads it; a file that cannot be loaded throws Error and
    // is left untouched. `progress` follows the load, on the constructing thread.
    explicit DreamStore(const QString& dataFolder, const Regional& regional = Regional::system(),
                        const Progress& progress = {});
    ~DreamStore();
    DreamStore(const DreamStore&) = delete;
    DreamStore& operator=(const DreamStore&) = delete;

    int count() const;
    DreamNode dreamNode(int viewIndex);
    // Every field of the record at a view index, read once; unreadable fields are empty.
    Dream dream(int viewIndex);
    // The same for a record by its place in the document, whatever the view shows. Neither read
    // changes the document.
    int recordCount() const;
    Dream record(int record) const;
    JournalRoot root() const { return journal; }
    QString dataFolder() const { return folder; }
    DreamArrangement& arrangement() { return *arranged; }
    Settings& settings() { return *displaySettings; }
    // The rules by which dates and numbers are shown and read; the main window sets the long
    // time format.
    Regional& regional() { return rules; }

    // Row 0 holds the column titles. Column::Text is not a table column.
    QString cellText(int row, Column column);
    // A column's title written out, for its tool tip: in English the title itself; a language
    // may shorten the titles of the narrow columns.
    static QString columnTitleInFull(Column column);
    // Converts the text for the column's field first, so that a text that does not convert
    // throws and stores nothing. Does not re-arrange.
    void setCellText(int row, Column column, const QString& text);
    // The record's date and time as a number, for an editor that reads the typed text itself.
    void setDateTime(int row, double dateTime);
    // The record's text, as the page shows it.
    void setText(int row, const QString& text);
    // A record of today with the defaults, of the filtered kind; re-arranges.
    void newDream();
    void deleteDream(int viewIndex);
    // `progress` follows the writing of the records.
    void save(const Progress& progress = {});

    // The sort and filter keys of every record, in document order.
    const DreamKeys& keys() { return document->keys(); }
    // The records whose date, clarity, duration or type could not be read at load: they sort
    // after the others and a kind filter leaves them out; they are saved as they are.
    const std::vector<UnreadableRecord>& unreadableRecords() const {
        return document->unreadableRecords();
    }

    QStringList names(NameListKind kind) const;
    QString name(NameListKind kind, int i) const;
    int nameCount(NameListKind kind) const;
    void addName(NameListKind kind, const QString& name);
    void renameName(NameListKind kind, int i, const QString& name);
    // Blanks entry i: it keeps its index with an empty name, so records keep valid indexes.
    void removeName(NameListKind kind, int i);

    // Each change is told to every observer, in the order they were added. The store does not
    // own them: one that goes while the store still changes is removed first, and never from
    // inside an announcement.
    void addObserver(DreamStoreObserver* observer);
    void removeObserver(DreamStoreObserver* observer);

private:
    void createDefaultFile();
    void announce(const std::function<void(DreamStoreObserver&)>& tell);
    void announceRecordChanged(int record, Column column);

    QString folder;
    Regional rules;
    std::unique_ptr<JournalDocument> document;
    JournalRoot journal{nullptr, pugi::xml_node()};
    std::unique_ptr<DreamArrangement> arranged;
    std::unique_ptr<Settings> displaySettings;
    std::vector<DreamStoreObserver*> observers;
};
