#include "save_file.h"

#include <QSaveFile>

void writeFileWhole(const QString& path, const std::function<void(QIODevice&)>& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SaveError(path, file.errorString());
    try {
        write(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // A short write or a full disk may show only as the device's error, or only on the flush.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw SaveError(path, reason);
    }
    if (!file.commit())
        throw SaveError(path, file.errorString());
}

void writeFileWhole(const QString& path, const QByteArray& bytes) {
    writeFileWhole(path, [&path, &bytes](QIODevice& device) {
        if (device.write(bytes) != bytes.size())
            throw SaveError(path, device.errorString());
    });
}
