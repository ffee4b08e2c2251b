#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// Dated copies of data.xml in the folder "backup" of the data folder, named
// data-YYYY-MM-DD-hhmmss.xml after the time the copied version was last written. A copy is made
// once a run, before its first save replaces the file; older copies are thinned out then.
class JournalBackup {
public:
    explicit JournalBackup(const QString& dataFolder);

    // Call before each save of data.xml. The first call of a run copies the file as it is on
    // disk and removes the copies that are no longer kept; later calls do nothing. Never
    // throws: when no copy can be made the save should go on, and the returned message (empty
    // on success) is for the user, once.
    QString backUpBeforeSave();

    QString backupFolder() const;

private:
    QString folder;
    bool done = false;
};

// Of the backups taken at the given times, those to remove on the given day: every one but
// the ten newest and the newest of each of the twelve months up to this one. Backups
// dated in the future are kept.
QList<QDateTime> expiredBackups(QList<QDateTime> backups, QDate today);
