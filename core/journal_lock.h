#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second program from opening the same journal: two windows on one data folder would
// each save their own copy over the other's. The lock is a file in the data folder that holds
// the owner's process id; a lock left by a process that no longer runs is taken over.
class JournalLock {
public:
    enum class Result { Taken, HeldElsewhere, Failed };

    // Released by the destructor.
    explicit JournalLock(const QString& dataFolder);
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    // Creates the data folder when it is missing (one level, as the store would), then takes
    // the lock. Touches nothing when another process holds it.
    Result tryLock();
    bool isLocked() const { return lock.isLocked(); }
    // Why the lock could not be taken, for the user.
    QString errorMessage() const;

    static QString heldElsewhereMessage();

private:
    QString folder;
    QLockFile lock;
};
