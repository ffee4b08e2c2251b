#pragma once

#include "core/cp1251.h"
#include "core/journal_document.h"
#include "gui/main_window.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// A journal of numbered records on consecutive days, and the records a test finds in the saved
// DB/data.xml afterwards.

// Record i (from 1) has subject "Dream i", clarity i, duration 10 i and text "Text i"; odd
// records are dreams, even ones lucid, none is an OOBE. Record 2's place is the blanked name,
// record 3's is "work". dt1 replaces record 1's date.
inline QByteArray numberedJournal(int records = 10, const QString& dt1 = QString()) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?><Contents>"
        "<Clocks><clock>night</clock><clock>morning</clock><clock>evening</clock></Clocks>"
        "<Types><type>dream</type><type>lucid</type><type>OOBE</type></Types>"
        "<Places><place>home</place><place></place><place>work</place></Places>"
        "<Positions><position>back</position><position>side</position></Positions><Dreams>");
    for (int i = 1; i <= records; ++i)
        xml += QStringLiteral("<Dream><dt>%1</dt><clock>0</clock><subject>Dream %2</subject>"
                              "<type>%3</type><place>%4</place><position>0</position>"
                              "<clarity>%2</clarity><duration>%5</duration><text>Text %2</text>"
                              "</Dream>")
                   .arg(i == 1 && !dt1.isEmpty() ? dt1 : QString::number(38000 + i))
                   .arg(i)
                   .arg(i % 2 == 0 ? 1 : 0)
                   .arg(i == 2   ? 1
                        : i == 3 ? 2
                                 : 0)
                   .arg(10 * i);
    return toCp1251(xml + QStringLiteral("</Dreams></Contents>"));
}

struct SavedRecord {
    double dt;
    int clock, type, place, position, clarity, duration;
    QString subject, text;

    bool operator==(const SavedRecord&) const = default;
};

// The records of DB/data.xml in document order.
inline QList<SavedRecord> savedJournal() {
    JournalDocument document(QStringLiteral("DB/data.xml"), u'.');
    const DreamList dreams = document.root().dreams();
    QList<SavedRecord> records;
    for (int i = 0; i < dreams.count(); ++i) {
        const DreamNode d = dreams.at(i);
        records.append({d.dt(), d.clock(), d.type(), d.place(), d.position(), d.clarity(),
                        d.duration(), d.subject(), d.text()});
    }
    return records;
}

// Closes the window, which stores a pending edit, and reads what it saved.
inline QList<SavedRecord> savedRecords(std::unique_ptr<MainWindow>& window) {
    if (window)
        window->close();
    window.reset();
    return savedJournal();
}
