#pragma once

#include "core/cp1251.h"
#include "core/regional.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

// The bytes of a file; a file that cannot be read gives a text no file of a test holds, so that
// a missing file never passes for an empty one.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A record of a journal written by a test; the fields are the file's own texts, so that a
// test can also write values that the program itself never writes.
struct FixtureDream {
    QString dt = QStringLiteral("38334");
    QString type = QStringLiteral("0");
    QString clarity = QStringLiteral("1");
    QString duration = QStringLiteral("0");
    QString place = QStringLiteral("0");
    QString subject = QStringLiteral("subject");
};

// Writes folder/data.xml in Windows-1251 with the default lists and the given records.
inline void writeJournal(const QString& folder, const QList<FixtureDream>& dreams) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<Contents>\n"
        "<Clocks><clock>time</clock><clock>morning</clock><clock>day</clock><clock>evening</clock>"
        "<clock>night</clock><clock>?</clock></Clocks>\n"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>\n"
        "<Places><place>home</place><place>work</place></Places>\n"
        "<Positions><position>?</position><position>back</position></Positions>\n<Dreams>\n");
    for (const FixtureDream& d : dreams)
        xml +=
            QStringLiteral("<Dream><dt>%1</dt><clock>1</clock><subject>%2</subject><type>%3</type>"
                           "<place>%4</place><position>1</position><duration>%5</duration>"
                           "<clarity>%6</clarity></Dream>\n")
                .arg(d.dt, d.subject.toHtmlEscaped(), d.type, d.place, d.duration, d.clarity);
    xml += QStringLiteral("</Dreams>\n</Contents>");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/data.xml"));
    if (file.open(QIODevice::WriteOnly))
        file.write(toCp1251(xml));
}

// Day-first dates with a two-digit year, a comma for decimals: fixed, whatever the machine.
inline Regional testRegional() {
    Regional regional = Regional::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    regional.shortDateFormat = QStringLiteral("dd.MM.yy");
    regional.longTimeFormat = QStringLiteral("hh:mm");
    return regional;
}
