#pragma once

#include "regional.h"
#include "xml.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace ini {
class TIni;
}
class DreamEngine;

// Table columns; column 9 is the dream's text, stored but never shown.
constexpr int NUM_COLUMNS = 9;
constexpr int TEXT_COLUMN = 9;
constexpr int LOCK_COLUMN = 8;

// Which records the table shows and in which order: a list of document indexes, rebuilt only
// by Arrange, never by a change of a record's fields.
class DreamArrange {
public:
    static constexpr std::uint8_t ALL_TYPES = 255;

    explicit DreamArrange(DreamEngine& engine) : engine(engine) {}

    // 0 date, 1 clarity, 2 duration.
    void SetSortKey(std::uint8_t key) { sortKey = key; }
    // ALL_TYPES, or a type index taken as a signed 8-bit number.
    void SetFilter(std::uint8_t value) { filter = value; }
    void SetAscending(bool flag) { ascending = flag; }
    std::uint8_t GetFilter() const { return filter; }

    int GetCount() const { return int(view.size()); }
    // The document index of the record at a view index; throws Error outside the view.
    int GetRecord(int viewIndex) const;

    // Filters, then sorts. A record whose type or key cannot be read throws its conversion
    // error; when that happens while filtering, the view holds every record in document order.
    void Arrange();

private:
    void FilterRecords();
    void SortRecords();

    DreamEngine& engine;
    std::vector<int> view;
    bool ascending = true;
    std::uint8_t filter = ALL_TYPES;
    std::uint8_t sortKey = 0;
};

// The one object through which the program reaches the dream records and the name lists.
// Every change goes to the document in memory; the file is written only by Save.
//
// Records are addressed by view index (0 .. GetCount()-1) or by table row (view index + 1;
// row 0 is the header), as each operation says. Indexes outside the view throw Error.
class DreamEngine {
public:
    // The data folder is "DB" under the current directory, or with inCurrentFolder the current
    // directory itself. Writes the default data file when there is none, then loads it; a file
    // that cannot be loaded throws Error and is left untouched.
    explicit DreamEngine(bool inCurrentFolder, const Regional& regional = Regional::System());
    ~DreamEngine();
    DreamEngine(const DreamEngine&) = delete;
    DreamEngine& operator=(const DreamEngine&) = delete;

    int GetCount() const;
    TXMLDreamType GetDream(int viewIndex);
    TXMLContentsType GetContents() const { return contents; }
    QString GetDataFolder() const { return dataFolder; }
    DreamArrange& GetArrange() { return *arrange; }
    ini::TIni& GetIni() { return *ini; }
    // The rules by which dates and numbers are shown and read; the main window sets the long
    // time format.
    Regional& GetRegional() { return regional; }

    QString GetCellText(int row, int column);
    // Converts the text for the column's field first, so that a text that does not convert
    // throws and stores nothing. Does not re-arrange.
    void SetCellText(int row, int column, QString text);
    TXMLDreamType NewDream();
    void DeleteDream(int viewIndex);
    void Save();

    QStringList GetClocks() const;
    QStringList GetTypes() const;
    QStringList GetPlaces() const;
    QStringList GetPositions() const;
    QString GetClockName(int i) const;
    QString GetTypeName(int i) const;
    QString GetPlaceName(int i) const;
    QString GetPositionName(int i) const;
    int GetPlaceCount() const;
    int GetPositionCount() const;
    void AddPlace(const QString& text);
    void AddPosition(const QString& text);
    // Blanks entry i: it keeps its index with an empty name, so records keep valid indexes.
    void DeletePlace(int i);
    void DeletePosition(int i);

private:
    void CreateDefaultFile();

    const char* dataFileName = "data.xml";
    QString dataFolder;
    Regional regional;
    std::unique_ptr<TXMLDocument> document;
    TXMLContentsType contents{nullptr, pugi::xml_node()};
    std::unique_ptr<DreamArrange> arrange;
    std::unique_ptr<ini::TIni> ini;
};
