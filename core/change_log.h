#pragma once

#include "column.h"
#include "dream_store_observer.h"
#include "journal_document.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The changes made to the journal since it was last saved, appended to "data.xml.changes"
// beside it as they happen, so that a run that ends without saving loses nothing older than the
// last flush(), which the program calls every few seconds: a kill or a crash loses at most the
// text typed since, a power cut any change since. The next run replays them onto data.xml as
// loaded. Each change costs a few bytes at the end of the file, however large the journal; the
// text typed into a record costs one copy of it a flush, not one a key.
//
// Records are addressed by their document index (their place in <Dreams>) at the time of the
// change; the changes are replayed in order, so every index means what it meant then. Each
// entry carries its length and a checksum: an entry torn by a kill in the middle of its write
// is recognised and left out with everything after it.
//
// It hears the changes as an observer of the store (DreamStore::addObserver).
class ChangeLog : public DreamStoreObserver {
public:
    // What a run that did not end with a save left behind.
    struct Unsaved {
        QDateTime lastChange;
        int changeCount = 0;
        // data.xml was saved after the log was begun (the run ended between writing the journal
        // and removing its log): the changes are in it already and must not be applied again.
        bool journalReplaced = false;
    };

    // Make it right after the store has loaded the journal: a new log refers to data.xml as it
    // is on disk at this moment (and after each journalSaved()). Reads the log an earlier run
    // left, once: unsaved(), recover() and setAside() work on what was read here.
    explicit ChangeLog(const QString& dataFolder);
    // Flushes; the log stays until journalSaved() removes it.
    ~ChangeLog() override;
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    // The log an earlier run left, if it holds any change.
    std::optional<Unsaved> unsaved() const;
    // Applies the earlier run's changes to the journal loaded from data.xml, all of them or, when
    // one does not fit (Error), none. The log stays and goes on, so that the recovered changes
    // survive another crash until the next save. The caller arranges the view again.
    void recover(JournalRoot root);
    // Keeps the earlier run's log as data.xml.changes-<date and time of its last change> and
    // returns that name; a new log is begun at the next change. Throws Error when it cannot.
    QString setAside();

    // Each change the store announces is appended to the log, except that a change of a record's
    // text is held (see flush()).
    void recordChanged(const Dream& dream, Column column) override;
    void recordAdded(const Dream& dream) override;
    void recordDeleted(int record) override;
    void nameAdded(NameListKind kind, const QString& name) override;
    void nameRenamed(NameListKind kind, int i, const QString& name) override;
    void nameRemoved(NameListKind kind, int i) override;

    // Each change reaches the file at once, which a killed process cannot undo, except the text
    // of a record: typing changes it at every key, so a text change is held, each replacing the
    // one before it, until a change of anything else or flush() writes the last one. flush()
    // writes what is held and makes every change durable on the disk. Call it every few seconds
    // while hasUnflushedChanges(). Throws Error when the changes cannot be written; they stay
    // pending for the next flush.
    void flush();
    bool hasUnflushedChanges() const { return heldText || !pending.isEmpty() || !synced; }

    // After data.xml was saved with every change: removes the log and drops a held text.
    void journalSaved();

    // The identity of a version of data.xml: a save replaces the file, which changes at least
    // one of these.
    struct JournalVersion {
        std::int64_t size = -1;
        std::int64_t modified = 0; // nanoseconds since the epoch
        std::uint64_t inode = 0;
        friend bool operator==(const JournalVersion&, const JournalVersion&) = default;
    };

private:
    // What a log on disk holds.
    struct Contents {
        bool foreign = false; // a file that is not a log of this program
        std::optional<JournalVersion> journal;
        QList<QByteArray> changes;
        QDateTime lastChange;
        qint64 validEnd = 0; // the end of its last whole entry
    };
    static Contents read(const QString& fileName);
    void append(const QByteArray& payload);
    void releaseHeldText();
    void writePending();
    bool open();

    QString folder;
    QString path;
    QFile file;
    JournalVersion journal; // the version of data.xml that the changes apply to
    // The log an earlier run left, read once when this one is made; emptied once it is
    // recovered, set aside or removed by a save.
    Contents earlier;
    bool ownLog = false;  // the log on disk is this run's: begun or recovered by it
    bool newFile = false; // begun since the last flush: its name is not yet synced
    qint64 written = 0;   // bytes of whole entries in the file
    // The text change not yet logged, and when it was made.
    struct HeldText {
        Dream dream;
        qint64 time = 0; // milliseconds since the epoch
    };
    std::optional<HeldText> heldText;
    QByteArray pending; // entries not yet in the file
    bool synced = true; // everything in the file is on the disk
    QString writeError; // why the last write failed
};
