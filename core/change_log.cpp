/*
 * Keeps an append-only log of journal edits in the data folder, so that changes not yet saved to
 * data.xml survive a crash. The file is magic bytes, then frames of payload length, CRC-32 and a
 * QDataStream payload; the first payload records the size, modification time and inode of the
 * journal the changes apply to. The constructor reads any existing log into earlier; the caller
 * may then recover() it into the journal tree or setAside() it, and the first write through open()
 * sets aside any leftover it finds. The record and name methods build payloads that append frames
 * and writes; text edits are held back and logged as one entry. flush() forces the bytes to disk,
 * and journalSaved() deletes the log.
 */
#include "change_log.h"

#include "assertion.h"
#include "error.h"
#include "journal_files.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QtEndian>
#include <QtNumeric>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const char* const sourceName = "core/change_log";

// A little-endian number of a frame header. Read byte by byte rather than with
// qFromLittleEndian: GCC's -Warray-bounds, in the sanitizer build that treats warnings as
// errors, took that read of four bytes for one past the end of QByteArray's shared empty
// buffer, a false positive that failed the build.
quint32 littleEndian32(const QByteArray& bytes, qint64 at) {
    // Byte at + 3 is the most significant: bytes 10 00 00 00 give 16.
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Every log starts with these eight bytes; read() rejects any file that does not.
const QByteArray magic = QByteArrayLiteral("SOMNARA\x01");
constexpr int frameSize = 8; // the payload's length and checksum, 32 bits each

// These numbers are stored in log files, so an existing value must keep its meaning for logs
// already written to replay.
enum class Op : quint8 {
    Begin = 1, // the first entry: which version of data.xml the changes apply to
    DreamChanged,
    DreamAdded,
    DreamDeleted,
    NameAdded,
    NameRenamed,
    NameRemoved,
};

// CRC-32 (the polynomial of zip and PNG).
quint32 checksum(QByteArrayView bytes) {
    // A byte-at-a-time lookup table for the reflected CRC-32, built once on the first call.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end is part of CRC-32; an empty input gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Size, modification time in nanoseconds and inode together identify one version of the journal
// file; a file rewritten in place or replaced changes at least one of them. A file that cannot be
// stat'ed gives the default-constructed version.
ChangeLog::JournalVersion versionOf(const QString& fileName) {
    struct stat info;
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return {};
    return {std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            std::uint64_t(info.st_ino)};
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Accepts the columns from Date to Text except Lock, so it relies on the order of the Column
// enumerators.
bool isDreamField(Column column) {
    return column != Column::Lock && int(column) >= int(Column::Date) &&
           int(column) <= int(Column::Text);
}

bool isNameList(int kind) {
    return kind >= int(NameListKind::Clocks) && kind <= int(NameListKind::Positions);
}

// One change as read back from the log.
struct Change {
    Op op{};
    int index = 0; // the record, or the entry of a name list
    NameListKind kind{};
    Column column{};
    double dt = 0;
    int number = 0;
    QString text;
    Dream added; // a new record's fields
};

// A number field that the store has just set, which always reads back.
qint32 number(const std::optional<int>& field) {
    // An empty field ends the program through SOMNARA_ASSERT instead of writing a value.
    SOMNARA_ASSERT(field.has_value(), sourceName);
    return qint32(*field);
}

// A date that the file cannot hold as a number is logged as one that replays the same way.
double dateTime(const Dream& dream) {
    // NaN stands in for a missing date; on replay it comes back as an optional holding NaN.
    return dream.dateTime.value_or(qQNaN());
}

// A new record's fields, in the order of its children in the file.
void writeNewDream(QDataStream& out, const Dream& dream) {
    out << dateTime(dream) << number(dream.clock) << dream.subject << number(dream.type)
        << number(dream.place) << number(dream.position) << number(dream.duration)
        << number(dream.clarity);
}

Dream readNewDream(QDataStream& in) {
    double dateTime = 0;
    QString subject;
    std::array<qint32, 6> numbers{};
    // The names are references into numbers, so streaming into them fills the array. The stream
    // order, with duration before clarity, matches writeNewDream; the designated initialisers
    // below put each value into its field by name. The text starts empty and is logged later as a
    // field change.
    auto& [clock, type, place, position, duration, clarity] = numbers;
    in >> dateTime >> clock >> subject >> type >> place >> position >> duration >> clarity;
    return Dream{.dateTime = dateTime,
                 .clock = clock,
                 .subject = subject,
                 .type = type,
                 .place = place,
                 .position = position,
                 .clarity = clarity,
                 .duration = duration,
                 .text = QString()};
}

void writeField(QDataStream& out, Column column, const Dream& dream) {
    switch (column) {
    case Column::Date:
        out << dateTime(dream);
        return;
    case Column::Clock:
        out << number(dream.clock);
        return;
    case Column::Subject:
        out << dream.subject;
        return;
    case Column::Type:
        out << number(dream.type);
        return;
    case Column::Place:
        out << number(dream.place);
        return;
    case Column::Position:
        out << number(dream.position);
        return;
    case Column::Clarity:
        out << number(dream.clarity);
        return;
    case Column::Duration:
        out << number(dream.duration);
        return;
    case Column::Text:
        out << dream.text;
        return;
    case Column::Lock:
        break;
    }
    Q_UNREACHABLE();
}

// Reads the type that writeField wrote: a double for Date, a QString for Subject and Text, and a
// 32-bit integer for the rest.
void readField(QDataStream& in, Change& change) {
    if (change.column == Column::Date)
        in >> change.dt;
    else if (change.column == Column::Subject || change.column == Column::Text)
        in >> change.text;
    else
        in >> change.number;
}

void setField(DreamNode dream, const Change& change) {
    switch (change.column) {
    case Column::Date:
        return dream.setDt(change.dt);
    case Column::Clock:
        return dream.setClock(change.number);
    case Column::Subject:
        return dream.setSubject(change.text);
    case Column::Type:
        return dream.setType(change.number);
    case Column::Place:
        return dream.setPlace(change.number);
    case Column::Position:
        return dream.setPosition(change.number);
    case Column::Clarity:
        return dream.setClarity(change.number);
    case Column::Duration:
        return dream.setDuration(change.number);
    case Column::Text:
        return dream.setText(change.text);
    case Column::Lock:
        break;
    }
    Q_UNREACHABLE();
}

// Reads one change entry; nullopt when it is not one this program writes.
std::optional<Change> decode(const QByteArray& payload) {
    // The stream version is pinned to Qt_6_4 on both sides, so the encoding does not depend on the
    // Qt version that runs.
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint8 op = 0;
    qint64 time = 0;
    in >> op >> time;
    // Begin and any unknown op are rejected here; read() handles Begin, and only as the first
    // entry.
    if (op <= quint8(Op::Begin) || op > quint8(Op::NameRemoved))
        return std::nullopt;
    Change change;
    change.op = Op(op);
    qint32 index = 0;
    quint8 kind = 0;
    quint8 column = 0;
    switch (change.op) {
    case Op::DreamChanged:
        in >> index >> column;
        change.column = Column(column);
        if (!isDreamField(change.column))
            return std::nullopt;
        readField(in, change);
        break;
    case Op::DreamAdded:
        in >> index;
        change.added = readNewDream(in);
        break;
    case Op::DreamDeleted:
        in >> index;
        break;
    case Op::NameAdded:
        in >> kind >> change.text;
        break;
    case Op::NameRenamed:
        in >> kind >> index >> change.text;
        break;
    case Op::NameRemoved:
        in >> kind >> index;
        break;
    case Op::Begin:
        return std::nullopt;
    }
    // The payload must be read exactly: a short read sets the stream status, and bytes left over
    // fail atEnd(), so either gives nullopt.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    // Only the name ops carry a kind, and it must name one of the four lists; the dream ops keep
    // kind 0.
    if (change.op >= Op::NameAdded && !isNameList(kind))
        return std::nullopt;
    change.index = index;
    change.kind = NameListKind(kind);
    return change;
}

// The default time is taken at each call. A payload is the op byte, the time in milliseconds since
// the epoch, then whatever write adds for that op.
QByteArray entry(Op op, const std::function<void(QDataStream&)>& write,
                 qint64 time = QDateTime::currentMSecsSinceEpoch()) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(op) << qint64(time);
    write(out);
    return payload;
}

QByteArray fieldEntry(const Dream& dream, Column column, qint64 time) {
    return entry(
        Op::DreamChanged,
        [&](QDataStream& out) {
            out << qint32(dream.record) << quint8(column);
            writeField(out, column, dream);
        },
        time);
}

// A 20-byte payload becomes 28 bytes: its length and its checksum, each 32-bit little-endian, then
// the payload.
QByteArray framed(const QByteArray& payload) {
    QByteArray bytes(frameSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(payload.size()), bytes.data());
    qToLittleEndian<quint32>(checksum(payload), bytes.data() + 4);
    return bytes + payload;
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}
} // namespace

// The initialisers run in the order the members are declared: earlier reads the log from path at
// construction, and journal is the journal file's version at that moment.
ChangeLog::ChangeLog(const QString& dataFolder)
    : folder(dataFolder), path(changeLogFile(dataFolder)),
      journal(versionOf(journalFile(dataFolder))), earlier(read(path)) {}

// A destructor must not throw, so a failed flush only produces a warning.
ChangeLog::~ChangeLog() {
    try {
        flush();
    } catch (const Error& error) {
        qWarning("%s", qUtf8Printable(error.message()));
    }
}

// A missing or unreadable file gives empty contents: no journal version, no changes.
ChangeLog::Contents ChangeLog::read(const QString& fileName) {
    Contents contents;
    QFile log(fileName);
    if (!log.open(QIODevice::ReadOnly))
        return contents;
    const QByteArray bytes = log.readAll();
    if (!bytes.startsWith(magic)) {
        // A log torn in its first bytes holds nothing; anything else is kept aside.
        contents.foreign = !magic.startsWith(bytes);
        return contents;
    }
    qint64 at = magic.size();
    contents.validEnd = at;
    // Stops at the first frame that is torn, fails its checksum, or is not a Begin in first place.
    // validEnd is the end of the last good frame, so a later open() can cut off everything after
    // it.
    while (bytes.size() - at >= frameSize) {
        const quint32 size = littleEndian32(bytes, at);
        const quint32 sum = littleEndian32(bytes, at + 4);
        // The comparison is done in 64 bits, so a damaged length near 2^32 cannot wrap around.
        if (size > quint64(bytes.size() - at - frameSize))
            break; // torn: the rest of the entry never reached the file
        const QByteArray payload = bytes.mid(at + frameSize, size);
        if (checksum(payload) != sum)
            break;
        QDataStream in(payload);
        in.setVersion(QDataStream::Qt_6_4);
        quint8 op = 0;
        qint64 time = 0;
        in >> op >> time;
        // Only the first frame may be a Begin; if it is not, the contents hold neither a version
        // nor changes.
        if (!contents.journal) {
            if (Op(op) != Op::Begin)
                break;
            qint64 fileSize = 0, modified = 0;
            quint64 inode = 0;
            in >> fileSize >> modified >> inode;
            contents.journal = JournalVersion{fileSize, modified, inode};
        } else {
            // Payloads are kept undecoded until recover(); lastChange is the time of the newest
            // entry.
            contents.changes.append(payload);
            contents.lastChange = QDateTime::fromMSecsSinceEpoch(time);
        }
        at += frameSize + size;
        contents.validEnd = at;
    }
    return contents;
}

// journal is always set when changes is not empty, because read() appends changes only after a
// Begin. The last member is true when the journal file is no longer the version that the log began
// on.
std::optional<ChangeLog::Unsaved> ChangeLog::unsaved() const {
    if (earlier.changes.isEmpty())
        return std::nullopt;
    return Unsaved{earlier.lastChange, int(earlier.changes.size()),
                   *earlier.journal != versionOf(journalFile(folder))};
}

void ChangeLog::recover(JournalRoot root) {
    if (earlier.changes.isEmpty())
        return;
    std::vector<Change> changes;
    changes.reserve(std::size_t(earlier.changes.size()));

    // Every change must fit the journal as the ones before it left it; checked on counts alone
    // before anything is applied, so that a log that does not fit changes nothing.
    DreamList dreams = root.dreams();
    int dreamCount = dreams.count();
    std::array<int, 4> nameCounts{};
    for (int kind = 0; kind < 4; ++kind)
        nameCounts[std::size_t(kind)] = root.nameList(NameListKind(kind)).count();
    // First pass: decode each change and check it against counts kept by hand. A change that
    // cannot be read or does not fit throws before any node has been touched.
    for (const QByteArray& payload : std::as_const(earlier.changes)) {
        const auto change = decode(payload);
        const int number = int(changes.size()) + 1;
        if (!change)
            throw Error(QCoreApplication::translate(
                            "ChangeLog", "The unsaved changes in '%1' cannot be read (change %2)")
                            .arg(nativePath(path))
                            .arg(number));
        // For the dream ops kind is 0, so names refers to the first count, which those cases do
        // not use.
        int& names = nameCounts[std::size_t(change->kind)];
        bool fits = true;
        switch (change->op) {
        case Op::DreamChanged:
            // With 5 records, a change to record 4 fits and one to record 5 does not. An add must
            // carry index 5 and raises the count to 6. A delete compares its index with the count
            // before removing, so index 5 then fits and the count drops back to 5.
            fits = change->index >= 0 && change->index < dreamCount;
            break;
        case Op::DreamAdded:
            fits = change->index == dreamCount++;
            break;
        case Op::DreamDeleted:
            fits = change->index >= 0 && change->index < dreamCount--;
            break;
        case Op::NameAdded:
            // An added name always fits. A removal blanks its entry rather than dropping it, so
            // NameRemoved leaves the count as it is.
            ++names;
            break;
        case Op::NameRenamed:
        case Op::NameRemoved:
            fits = change->index >= 0 && change->index < names;
            break;
        case Op::Begin:
            fits = false;
            break;
        }
        if (!fits)
            throw Error(QCoreApplication::translate(
                            "ChangeLog", "The unsaved changes in '%1' do not fit the journal "
                                         "(change %2)")
                            .arg(nativePath(path))
                            .arg(number));
        changes.push_back(*change);
    }

    // Second pass: every change has passed its check, so they are applied in log order.
    for (const Change& change : changes) {
        switch (change.op) {
        case Op::DreamChanged:
            setField(dreams.at(change.index), change);
            break;
        case Op::DreamAdded:
            dreams.append(change.added);
            break;
        case Op::DreamDeleted:
            dreams.remove(change.index);
            break;
        case Op::NameAdded:
            root.nameList(change.kind).append(change.text);
            break;
        case Op::NameRenamed:
            root.nameList(change.kind).replace(change.index, change.text);
            break;
        case Op::NameRemoved:
            root.nameList(change.kind).blank(change.index);
            break;
        case Op::Begin:
            break;
        }
    }
    // The changes of this run follow the recovered ones; a torn end is cut off first.
    file.close();
    // The log is kept and continued: written at validEnd makes open() resize the file to its last
    // good frame, journal takes the version from the Begin entry, and clearing earlier means
    // unsaved() finds nothing and open() sets nothing aside.
    ownLog = true;
    written = earlier.validEnd;
    journal = *earlier.journal;
    earlier = Contents();
}

QString ChangeLog::setAside() {
    file.close();
    const QDateTime time =
        earlier.lastChange.isValid() ? earlier.lastChange : QFileInfo(path).lastModified();
    // The name is the log's path with the time of its last change, or of the file when it has
    // none, as -yyyy-MM-dd-hhmmss; "-2", "-3" and so on are added until the name is unused.
    const QString stem = path + u'-' + time.toString(QStringLiteral("yyyy-MM-dd-hhmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n);
    if (!QFile::rename(path, aside))
        throw Error(QCoreApplication::translate(
                        "ChangeLog", "Cannot keep the unsaved changes '%1' aside as '%2'")
                        .arg(nativePath(path), nativePath(aside)));
    // The next open() begins a new log.
    ownLog = false;
    written = 0;
    earlier = Contents();
    return aside;
}

// Called on the first write. The ownLog branch reopens the log read-write, so the existing frames
// are kept, and cuts it back to written.
bool ChangeLog::open() {
    file.setFileName(path);
    if (ownLog) {
        if (file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && file.resize(written) &&
            file.seek(written))
            return true;
        writeError = file.errorString();
        file.close();
        return false;
    }
    // A log that nobody recovered or set aside is never overwritten.
    if (earlier.foreign || !earlier.changes.isEmpty()) {
        try {
            const QString aside = setAside();
            qCDebug(lcTrace) << "earlier changes kept aside as" << aside;
        } catch (const Error& error) {
            writeError = error.message();
            return false;
        }
    }
    // The Begin entry records the journal version that later entries change.
    const QByteArray begin = magic + framed(entry(Op::Begin, [this](QDataStream& out) {
                                 out << qint64(journal.size) << qint64(journal.modified)
                                     << quint64(journal.inode);
                             }));
    // When the file cannot be created or the start written, it is closed and deleted, and open()
    // reports failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        file.write(begin) != begin.size()) {
        writeError = file.errorString();
        file.close();
        QFile::remove(path);
        return false;
    }
    written = begin.size();
    ownLog = true;
    // newFile makes the next flush also sync the folder, so the new file's directory entry reaches
    // the disk.
    newFile = true;
    synced = false;
    return true;
}

void ChangeLog::append(const QByteArray& payload) {
    // The held text was typed before this change, and replays before it.
    releaseHeldText();
    // The frame is queued and written at once; if the write fails it stays in pending for the next
    // attempt.
    pending += framed(payload);
    writePending();
}

void ChangeLog::releaseHeldText() {
    if (!heldText)
        return;
    pending += framed(fieldEntry(heldText->dream, Column::Text, heldText->time));
    heldText.reset();
}

void ChangeLog::writePending() {
    // Returns with the frames still pending when the log cannot be opened; a later append retries,
    // and flush throws.
    if (pending.isEmpty() || (!file.isOpen() && !open()))
        return;
    if (file.write(pending) == pending.size()) {
        written += pending.size();
        pending.clear();
        synced = false;
        writeError.clear();
        return;
    }
    // A part of an entry would hide every later one: cut it off and try again later.
    writeError = file.errorString();
    file.unsetError();
    // The file is cut back to the last complete frame; if that fails it is closed, and the next
    // open() reopens it and cuts it back to written.
    if (!file.resize(written) || !file.seek(written))
        file.close();
}

void ChangeLog::recordChanged(const Dream& dream, Column column) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (column != Column::Text) {
        append(fieldEntry(dream, column, now));
        return;
    }
    // Only the last of a run of text changes of one record is logged; its entry is made when
    // it is written, so a key costs no more than keeping the text.
    if (heldText && heldText->dream.record != dream.record) {
        releaseHeldText();
        writePending();
    }
    // Holds a copy of the record and the time; a later text change of the same record replaces it,
    // and only its last text is logged.
    heldText = HeldText{dream, now};
}

void ChangeLog::recordAdded(const Dream& dream) {
    append(entry(Op::DreamAdded, [&](QDataStream& out) {
        out << qint32(dream.record);
        writeNewDream(out, dream);
    }));
}

void ChangeLog::recordDeleted(int record) {
    append(entry(Op::DreamDeleted, [&](QDataStream& out) { out << qint32(record); }));
}

void ChangeLog::nameAdded(NameListKind kind, const QString& name) {
    append(entry(Op::NameAdded, [&](QDataStream& out) { out << quint8(kind) << name; }));
}

void ChangeLog::nameRenamed(NameListKind kind, int i, const QString& name) {
    append(entry(Op::NameRenamed,
                 [&](QDataStream& out) { out << quint8(kind) << qint32(i) << name; }));
}

void ChangeLog::nameRemoved(NameListKind kind, int i) {
    append(entry(Op::NameRemoved, [&](QDataStream& out) { out << quint8(kind) << qint32(i); }));
}

// Order: the held text into pending, pending onto the file, then a throw if any frame is still
// unwritten. After that the data is synced, once per run of writes because of synced, and the
// folder is synced once for a new file.
void ChangeLog::flush() {
    releaseHeldText();
    writePending();
    if (!pending.isEmpty())
        throw Error(
            QCoreApplication::translate("ChangeLog", "Cannot record the changes in '%1': %2")
                .arg(nativePath(path), writeError));
    if (synced)
        return;
    if (::fdatasync(file.handle()) != 0)
        throw Error(
            QCoreApplication::translate("ChangeLog", "Cannot record the changes in '%1': %2")
                .arg(nativePath(path), systemReason()));
    if (newFile) {
        // The new file's name must reach the disk too.
        const int directory = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (directory >= 0) {
            ::fsync(directory);
            ::close(directory);
        }
        newFile = false;
    }
    synced = true;
}

void ChangeLog::journalSaved() {
    // After a save the log describes nothing: it is deleted, the new journal version is read, and
    // all state is cleared, so the next change opens a new log with a fresh Begin.
    file.close();
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qCDebug(lcTrace) << "cannot remove the change log" << path;
    journal = versionOf(journalFile(folder));
    earlier = Contents();
    ownLog = false;
    newFile = false;
    written = 0;
    heldText.reset();
    pending.clear();
    synced = true;
    writeError.clear();
}
