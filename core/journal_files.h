#pragma once

#include <QString>

// The files of a journal in its data folder, named in one place. The change log and the lock
// are named after the journal file, so that a listing shows them beside it.
inline QString journalFile(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/data.xml");
}
inline QString changeLogFile(const QString& dataFolder) {
    return journalFile(dataFolder) + QStringLiteral(".changes");
}
inline QString journalLockFile(const QString& dataFolder) {
    return journalFile(dataFolder) + QStringLiteral(".lock");
}
