#pragma once

#include "error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <functional>

// Why a file could not be replaced; its message is "Cannot save '<path>': <reason>". Callers
// that word their own message take the reason.
class SaveError : public Error {
public:
    SaveError(const QString& path, const QString& reason);
    const QString& reason() const { return why; }

private:
    QString why;
};

// "Cannot open '<path>': <reason>" and "Cannot read '<path>': <reason>", the reason being the
// file's error.
Error fileOpenError(const QString& path, const QFileDevice& file);
Error fileReadError(const QString& path, const QFileDevice& file);

// The whole file at path; throws fileOpenError or fileReadError.
QByteArray readFileWhole(const QString& path);

// Replaces the file at path whole: the bytes go to a temporary file that takes the file's place
// only when everything was written, flushed and found free of device errors. On any failure
// the previous file stays as it was and SaveError is thrown. What write throws goes on
// unchanged, except an Error thrown after the device refused a write, which becomes the
// SaveError of that refusal.
void writeFileWhole(const QString& path, const QByteArray& bytes);
void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& write);

// Copies the file at from to path whole, as writeFileWhole writes, a piece at a time so that a
// large file is never held in memory. A source that cannot be read throws Error.
void copyFileWhole(const QString& from, const QString& path);

// Writes all of the bytes to the device, or returns false with the system's reason in the
// device's errorString(). A write that the disk takes only in part sets no reason; so the rest is
// written again until the device takes it or refuses with a reason.
bool writeAll(QIODevice& device, QByteArrayView bytes);
