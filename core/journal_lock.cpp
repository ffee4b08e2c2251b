/*
 * Wraps a QLockFile named after the journal file so that one process at a time opens a data
 * folder. tryLock reports the outcome as a Result, and errorMessage turns the lock's last error
 * into text for the user.
 */
#include "journal_lock.h"

#include "journal_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

JournalLock::JournalLock(const QString& dataFolder)
    : folder(dataFolder), lock(journalLockFile(dataFolder)) {
    // A window may stay open for weeks: only a dead owner makes the lock stale, never its age.
    lock.setStaleLockTime(0);
}

JournalLock::Result JournalLock::tryLock() {
    // A second call while this object already holds the lock reports success without locking
    // again.
    if (lock.isLocked())
        return Result::Taken;
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    if (lock.tryLock(0))
        return Result::Taken;
    // LockFailedError means a live process holds the file; any other error is reported as Failed.
    return lock.error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Failed;
}

QString JournalLock::errorMessage() const {
    switch (lock.error()) {
    case QLockFile::NoError:
        return QString();
    case QLockFile::LockFailedError:
        return heldElsewhereMessage();
    case QLockFile::PermissionError:
        return QCoreApplication::translate("JournalLock",
                                           "Cannot lock the journal in '%1': permission denied")
            .arg(QDir::toNativeSeparators(folder));
    case QLockFile::UnknownError:
        break;
    }
    return QCoreApplication::translate("JournalLock", "Cannot lock the journal in '%1'")
        .arg(QDir::toNativeSeparators(folder));
}

QString JournalLock::heldElsewhereMessage() {
    return QCoreApplication::translate("JournalLock",
                                       "This journal is already open in another Somnara window");
}
