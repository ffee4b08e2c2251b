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
    // A file that grows while it is read is cut off at one byte past the limit, and refused.
    QByteArray bytes = file.read(sizeLimit + 1);
    if (bytes.size() > sizeLimit || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
