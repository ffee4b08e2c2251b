#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of the file at path when it is a regular file (a link is followed) of at most
// sizeLimit bytes; nothing for a folder, a device, a FIFO or a socket, a larger file, or one
// that cannot be read. Never waits for a writer or reads past the limit, so that a name in a
// page can neither hang the program nor fill its memory.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 sizeLimit);
