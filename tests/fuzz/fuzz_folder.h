#pragma once

#include "core/regional.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

// A data folder for the whole fuzzing run, in memory where the system offers it, so that each
// input costs no disk writes.
inline const QString& fuzzFolder() {
    static QTemporaryDir dir(QDir("/dev/shm").exists()
                                 ? QStringLiteral("/dev/shm/somnara-fuzz-XXXXXX")
                                 : QDir::tempPath() + "/somnara-fuzz-XXXXXX");
    static const QString path = dir.path();
    return path;
}

inline void writeFuzzFile(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        qFatal("cannot write %s", qPrintable(path));
}

// Fixed regional rules (day first, comma for decimals), whatever the machine.
inline const Regional& fuzzRegional() {
    static const Regional regional = [] {
        Regional r = Regional::fromLocale(QLocale(QLocale::German, QLocale::Germany));
        r.shortDateFormat = QStringLiteral("dd.MM.yy");
        r.longTimeFormat = QStringLiteral("hh:mm");
        return r;
    }();
    return regional;
}
