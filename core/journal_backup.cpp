/*
 * Copies the journal file into the backup folder before the first save of a run, then deletes the
 * copies that are no longer kept. backUpBeforeSave turns copy errors into a message for the user.
 * It collects the backup files whose names parse as times and removes those that expiredBackups
 * picks. expiredBackups works on times and a given day alone, with no file access.
 */
#include "journal_backup.h"

#include "error.h"
#include "journal_files.h"
#include "save_file.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {
const QString nameFormat = QStringLiteral("yyyy-MM-dd-hhmmss");
constexpr int newestKept = 10;
constexpr int monthsKept = 12;

int monthNumber(QDate date) {
    // Counts months continuously across years, so subtracting two results gives the months between
    // them.
    return date.year() * 12 + date.month() - 1;
}

QString reportOf(const QString& dataFile, const QString& reason) {
    return QCoreApplication::translate("JournalBackup",
                                       "No backup of '%1' could be made before saving: %2")
        .arg(QDir::toNativeSeparators(dataFile), reason);
}

} // namespace

JournalBackup::JournalBackup(const QString& dataFolder) : folder(dataFolder) {}

QString JournalBackup::backupFolder() const {
    return folder + QStringLiteral("/backup");
}

QString JournalBackup::backUpBeforeSave() {
    if (done)
        return QString();
    // Set before any attempt, so a failed copy is not retried by later saves of the same run.
    done = true;
    const QString dataFile = journalFile(folder);
    const QFileInfo data(dataFile);
    if (!data.exists())
        return QString();

    const QString backups = backupFolder();
    // Named after the file's last write time, so an unchanged file maps to the copy already made
    // for it.
    const QString copy =
        backups + QStringLiteral("/data-%1.xml").arg(data.lastModified().toString(nameFormat));
    try {
        if (!QFileInfo(backups).isDir() && !QDir().mkdir(backups))
            throw Error(
                QCoreApplication::translate("JournalBackup", "Cannot create the folder '%1'")
                    .arg(QDir::toNativeSeparators(backups)));
        // A copy of the same name is this very version, kept by an earlier run.
        if (!QFileInfo::exists(copy))
            // Through the one whole-file writer, so that no half copy is ever left.
            copyFileWhole(dataFile, copy);
    } catch (const SaveError& error) {
        return reportOf(dataFile, error.reason());
    } catch (const Error& error) {
        return reportOf(dataFile, error.message());
    }

    // Only files named as this class names them are ever removed.
    static const QRegularExpression backupName(
        QStringLiteral("^data-(\\d{4}-\\d{2}-\\d{2}-\\d{6})\\.xml$"));
    std::map<QDateTime, QString> taken;
    for (const QString& name : QDir(backups).entryList(QDir::Files)) {
        const auto match = backupName.match(name);
        // Parsed even when the name does not match; the result counts only if the match succeeded
        // too.
        const QDateTime time = QDateTime::fromString(match.captured(1), nameFormat);
        if (match.hasMatch() && time.isValid())
            taken.emplace(time, name);
    }
    QList<QDateTime> times;
    for (const auto& [time, name] : taken)
        times.append(time);
    // A removal that fails is only traced, and the save still goes on with an empty message.
    for (const QDateTime& time : expiredBackups(times, QDate::currentDate()))
        if (!QFile::remove(backups + u'/' + taken[time]))
            qCDebug(lcTrace) << "cannot remove the old backup" << taken[time];
    return QString();
}

QList<QDateTime> expiredBackups(QList<QDateTime> backups, QDate today) {
    // Newest first, so index i counts the backups newer than this one.
    std::sort(backups.begin(), backups.end(), std::greater<>());
    QList<QDateTime> expired;
    int lastMonth = -1;
    for (int i = 0; i < backups.size(); ++i) {
        const int month = monthNumber(backups[i].date());
        // Sorted newest first, so the first of each month is that month's newest.
        const bool newestOfItsMonth = month != lastMonth;
        lastMonth = month;
        // For example, a backup eleven months before today's month is still kept as its month's
        // newest, while one twelve months before is not.
        const bool recentMonth = monthNumber(today) - month < monthsKept;
        if (i < newestKept || (newestOfItsMonth && recentMonth))
            continue;
        expired.append(backups[i]);
    }
    return expired;
}
