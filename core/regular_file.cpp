#include "regular_file.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> readRegularFile(const QString& path, qint64 sizeLimit) {
    // Opened without waiting (a FIFO without a writer would block the open itself), and looked
    // at through the open descriptor, so that the name cannot be swapped for another file in
    // between.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > sizeLimit) {
        ::close(descriptor);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    // Only the size the file has is asked for, so that a small file costs no buffer of the
    // limit's size; one that changed while it was read is refused.
    QByteArray bytes = file.read(status.st_size + 1);
    if (bytes.size() != status.st_size || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
