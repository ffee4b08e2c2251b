#include "save_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

SaveError::SaveError(const QString& path, const QString& reason)
    : Error(QCoreApplication::translate("SaveFile", "Cannot save '%1': %2").arg(path, reason)),
      why(reason) {}

Error fileOpenError(const QString& path, const QFileDevice& file) {
    return Error(QCoreApplication::translate("SaveFile", "Cannot open '%1': %2")
                     .arg(path, file.errorString()));
}

Error fileReadError(const QString& path, const QFileDevice& file) {
    return Error(QCoreApplication::translate("SaveFile", "Cannot read '%1': %2")
                     .arg(path, file.errorString()));
}

QByteArray readFileWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileOpenError(path, file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileReadError(path, file);
    return bytes;
}

void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SaveError(path, file.errorString());
    try {
        write(file);
    } catch (const Error& error) {
        // A write that the device refused is told as the file's failure, with the system's
        // reason; an error of the writer's own goes on as it is.
        const bool deviceFailed = file.error() != QFileDevice::NoError;
        const QString reason = file.errorString();
        file.cancelWriting();
        if (deviceFailed)
            throw SaveError(path, reason);
        throw;
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // A short write or a full disk may show only as the device's error, or only on the flush.
    // A flush that the disk took in part gives no reason; the second one meets the system's.
    const bool flushed = file.flush() || file.flush();
    if (!flushed || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw SaveError(path, reason);
    }
    if (!file.commit())
        throw SaveError(path, file.errorString());
}

void writeFileWhole(const QString& path, const QByteArray& bytes) {
    writeFileWhole(path, [&path, &bytes](QIODevice& device) {
        if (!writeAll(device, bytes))
            throw SaveError(path, device.errorString());
    });
}

void copyFileWhole(const QString& from, const QString& path) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw fileOpenError(from, source);
    writeFileWhole(path, [&](QIODevice& device) {
        constexpr qint64 pieceSize = 1 << 20;
        QByteArray piece(pieceSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(piece.data(), pieceSize);
            if (n < 0)
                throw fileReadError(from, source);
            if (n == 0)
                return;
            if (!writeAll(device, QByteArrayView(piece.constData(), n)))
                throw SaveError(path, device.errorString());
        }
    });
}

bool writeAll(QIODevice& device, QByteArrayView bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 n = device.write(bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}
