/*
 * Holds the dream records of one XML data file and the table view over them. DreamEngine makes the
 * data folder and a default file when no file exists, loads the document, and owns a DreamArrange,
 * which keeps the document indexes of the shown records, filtered by type and sorted by one key.
 * Table rows reach records through that list: row 0 is the header, and row r is view index r-1.
 * Adding or deleting a record calls Arrange again, because the view holds indexes that those
 * changes shift; editing a field does not.
 */
#include "dream.h"

#include "assertion.h"
#include "convert.h"
#include "datetime.h"
#include "error.h"
#include "exchange_sort.h"
#include "ini.h"
#include "strings.h"
#include "tracing.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The source name passed to each assertion in this file.
const char* const SOURCE = "core/dream";

// While the records are walked in the order given by item(k), fetches those that come a few
// steps later, so that reading a key does not wait on memory.
template <class Item>
void PrefetchAhead(const TXMLDreamsType& dreams, int k, int count, Item item) {
    // Elements are fetched twice as far ahead as texts, so with fewer than 16 records left no
    // element is fetched.
    constexpr int ELEMENT_AHEAD = 16;
    constexpr int TEXT_AHEAD = 8;
    if (k + ELEMENT_AHEAD < count)
        dreams.PrefetchElement(item(k + ELEMENT_AHEAD));
    if (k + TEXT_AHEAD < count)
        dreams.PrefetchText(item(k + TEXT_AHEAD));
}

// Keeps document order, because the position of a name is the index that records store for it.
QStringList Names(const TXMLNamesType& list) {
    QStringList names;
    const int count = list.GetCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.append(list.GetItem(i));
    return names;
}
} // namespace

// --- arrangement ---

int DreamArrange::GetRecord(int viewIndex) const {
    // Any index outside 0 to GetCount()-1 throws, so a caller gets either a real record index or
    // an Error.
    if (viewIndex < 0 || viewIndex >= GetCount())
        throw Error(QStringLiteral("Record %1 is outside the view of %2 records")
                        .arg(viewIndex)
                        .arg(GetCount()));
    return view[std::size_t(viewIndex)];
}

// Filtering must come first, because SortRecords only reorders the indexes already in view.
void DreamArrange::Arrange() {
    FilterRecords();
    SortRecords();
}

// The view starts as every record in document order; a type filter replaces it with the matching
// indexes, still in document order.
void DreamArrange::FilterRecords() {
    const TXMLDreamsType dreams = engine.GetContents().GetDreams();
    const int n = dreams.GetCount();
    view.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        view[std::size_t(i)] = i;
    if (filter == ALL_TYPES)
        return;
    // The filter is read as a signed byte, the same way NewDream reads it.
    const int wanted = std::int8_t(filter);
    std::vector<int> kept;
    for (int i = 0; i < n; ++i) {
        // The identity lambda makes the prefetch follow document order, as this loop does.
        PrefetchAhead(dreams, i, n, [](int k) { return k; });
        if (dreams.GetItem(i).GetType() == wanted)
            kept.push_back(i);
    }
    view = std::move(kept);
}

void DreamArrange::SortRecords() {
    const TXMLDreamsType dreams = engine.GetContents().GetDreams();
    // keys[k] belongs to the record at view[k].
    std::vector<double> keys(view.size());
    for (std::size_t k = 0; k < view.size(); ++k) {
        PrefetchAhead(dreams, int(k), int(view.size()),
                      [this](int j) { return view[std::size_t(j)]; });
        const TXMLDreamType dream = dreams.GetItem(view[k]);
        switch (sortKey) {
        case 0:
            keys[k] = dream.GetDt();
            break;
        case 1:
            keys[k] = dream.GetClarity();
            break;
        case 2:
            keys[k] = dream.GetDuration();
            break;
        default:
            // An unknown sort key stops on an assertion.
            SOMNARA_ASSERT(0, SOURCE);
        }
    }
    // order[k] is the position in keys, and so in view, of the k-th record after sorting: view
    // {4,7,9} with keys {3,1,2} ascending gives order {1,2,0} and a new view {7,9,4}.
    const std::vector<int> order = ExchangeSortOrder(keys, ascending);
    std::vector<int> sorted(view.size());
    for (std::size_t k = 0; k < view.size(); ++k)
        sorted[k] = view[std::size_t(order[k])];
    view = std::move(sorted);
}

// --- engine ---

DreamEngine::DreamEngine(bool inCurrentFolder, const Regional& regional)
    : dataFolder(QDir::currentPath() + (inCurrentFolder ? QString() : QStringLiteral("/DB"))),
      regional(regional) {
    OpenTrace(dataFolder + QStringLiteral("/Tracing.txt"));
    const QString fileName = dataFolder + u'/' + QString::fromLatin1(dataFileName);
    // Only a missing file is replaced by the default one; an existing file is never overwritten
    // here.
    if (!QFileInfo::exists(fileName)) {
        if (!QFileInfo(dataFolder).isDir())
            QDir().mkdir(dataFolder);
        CreateDefaultFile();
    }
    document = std::make_unique<TXMLDocument>(fileName, regional.decimalSeparator);
    contents = document->GetContents();
    document->SetEncoding(QStringLiteral("Windows-1251"));
    // The arrangement reads records through engine.GetContents(), so contents must be set first;
    // it starts with every type, sorted by date, ascending.
    arrange = std::make_unique<DreamArrange>(*this);
    arrange->SetFilter(DreamArrange::ALL_TYPES);
    arrange->SetSortKey(0);
    arrange->SetAscending(true);
    arrange->Arrange();
    ini = std::make_unique<ini::TIni>(dataFolder);
}

DreamEngine::~DreamEngine() {
    arrange.reset();
    ini.reset(); // writes ini.txt
}

void DreamEngine::CreateDefaultFile() {
    // Each default name is cut to 63 characters.
    const auto name = [](int id) { return LoadStr(id).left(63); };
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n"
                                  "<Contents>\n"
                                  "\t<Clocks>\n");
    // Resource ids 2 to 7 are the clock names, 8 to 10 the types, 11 the single place and 12 to 16
    // the positions.
    for (int id = 2; id <= 7; ++id)
        text += (id == 7 ? QStringLiteral("        ") : QStringLiteral("\t\t")) +
                QStringLiteral("<clock>%1</clock>\n").arg(name(id));
    text += QStringLiteral("\t</Clocks>\n\t<Types>\n");
    for (int id = 8; id <= 10; ++id)
        text += QStringLiteral("\t\t<type>%1</type>\n").arg(name(id));
    text += QStringLiteral("\t</Types>\n\t<Places>\n\t\t<place>%1</place>\n\t</Places>\n"
                           "\t<Positions>\n")
                .arg(name(11));
    for (int id = 12; id <= 16; ++id)
        text += QStringLiteral("\t\t<position>%1</position>\n").arg(name(id));
    text += QStringLiteral("\t</Positions>\n\t<Dreams>\n\t</Dreams>\n</Contents>");
    // The file is written with CRLF line ends.
    text.replace(u'\n', QStringLiteral("\r\n"));

    // A failure is not reported here: loading the missing file reports it.
    QSaveFile file(dataFolder + u'/' + QString::fromLatin1(dataFileName));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toLatin1());
        // Only commit() replaces the file, so a failed write leaves no partial file behind.
        file.commit();
    }
}

int DreamEngine::GetCount() const {
    return arrange->GetCount();
}

TXMLDreamType DreamEngine::GetDream(int viewIndex) {
    return contents.GetDreams().GetItem(arrange->GetRecord(viewIndex));
}

QString DreamEngine::GetCellText(int row, int column) {
    if (row == 0) {
        // The titles are fixed text, not taken from the data file.
        static const char* const titles[NUM_COLUMNS] = {
            "Date", "Clock", "Subject", "Type", "Place", "Position", "Clarity", "Duration", "Lock"};
        if (column < 0 || column >= NUM_COLUMNS)
            SOMNARA_ASSERT(0, SOURCE);
        return QString::fromLatin1(titles[column]);
    }
    const TXMLDreamType dream = GetDream(row - 1);
    switch (column) {
    case 0:
        // Columns 1 and 3 to 5 hold indexes into the name lists and show the name at that index.
        return DateTimeToStr(dream.GetDt(), regional);
    case 1:
        return GetClockName(dream.GetClock());
    case 2:
        return dream.GetSubject();
    case 3:
        return GetTypeName(dream.GetType());
    case 4:
        return GetPlaceName(dream.GetPlace());
    case 5:
        return GetPositionName(dream.GetPosition());
    case 6:
        return IntToStr(dream.GetClarity());
    case 7:
        return IntToStr(dream.GetDuration());
    // The lock column has no text of its own.
    case LOCK_COLUMN:
        return QString();
    default:
        SOMNARA_ASSERT(0, SOURCE);
    }
}

void DreamEngine::SetCellText(int row, int column, QString text) {
    // The record is taken through the current view, and the view is not rearranged afterwards, so
    // a record whose date, clarity or duration changes keeps its row until the next Arrange.
    TXMLDreamType dream = GetDream(row - 1);
    switch (column) {
    case 0:
        dream.SetDt(StrToDateTime(text, regional));
        break;
    case 1:
        // Columns 1 and 3 to 7 take the text as an integer; for the list columns that is the index
        // of a name, not the name itself.
        dream.SetClock(StrToInt(text));
        break;
    case 2:
        dream.SetSubject(text);
        break;
    case 3:
        dream.SetType(StrToInt(text));
        break;
    case 4:
        dream.SetPlace(StrToInt(text));
        break;
    case 5:
        dream.SetPosition(StrToInt(text));
        break;
    case 6:
        dream.SetClarity(StrToInt(text));
        break;
    case 7:
        dream.SetDuration(StrToInt(text));
        break;
    case TEXT_COLUMN:
        // Sets the record's text, which GetCellText has no column for.
        dream.SetText(text);
        break;
    default:
        SOMNARA_ASSERT(0, SOURCE);
    }
}

TXMLDreamType DreamEngine::NewDream() {
    TXMLDreamType dream = contents.GetDreams().Add();
    // The children are created in this order, which is also their order in the file.
    dream.SetDt(Today());
    dream.SetClock(5);
    dream.SetSubject(QStringLiteral("S U B J E C T"));
    // A new record takes the filtered type, so it stays in a filtered view; a filter whose
    // signed-byte value is negative gives type 0.
    dream.SetType(std::max(0, int(std::int8_t(arrange->GetFilter()))));
    dream.SetPlace(0);
    dream.SetPosition(0);
    dream.SetDuration(0);
    // Clarity -1 marks a record that is not rated.
    dream.SetClarity(-1);
    // Rebuilt so the new record gets a view index; where it lands depends on the sort key.
    arrange->Arrange();
    return dream;
}

void DreamEngine::DeleteDream(int viewIndex) {
    // A deletion shifts the document index of every later record, so the view is rebuilt at once.
    contents.GetDreams().Delete(arrange->GetRecord(viewIndex));
    arrange->Arrange();
}

void DreamEngine::Save() {
    document->Save();
}

QStringList DreamEngine::GetClocks() const {
    return Names(contents.GetClocks());
}
QStringList DreamEngine::GetTypes() const {
    return Names(contents.GetTypes());
}
QStringList DreamEngine::GetPlaces() const {
    return Names(contents.GetPlaces());
}
QStringList DreamEngine::GetPositions() const {
    return Names(contents.GetPositions());
}
QString DreamEngine::GetClockName(int i) const {
    return contents.GetClocks().GetItem(i);
}
QString DreamEngine::GetTypeName(int i) const {
    return contents.GetTypes().GetItem(i);
}
QString DreamEngine::GetPlaceName(int i) const {
    return contents.GetPlaces().GetItem(i);
}
QString DreamEngine::GetPositionName(int i) const {
    return contents.GetPositions().GetItem(i);
}
int DreamEngine::GetPlaceCount() const {
    return contents.GetPlaces().GetCount();
}
int DreamEngine::GetPositionCount() const {
    return contents.GetPositions().GetCount();
}
void DreamEngine::AddPlace(const QString& text) {
    contents.GetPlaces().Add(text);
}
void DreamEngine::AddPosition(const QString& text) {
    contents.GetPositions().Add(text);
}

void DreamEngine::DeletePlace(int i) {
    // The name is blanked rather than removed: records store places by index, and a removal would
    // move every later place onto other records.
    TXMLNamesType places = contents.GetPlaces();
    places.Delete(i);
    places.Insert(i, QString());
}

void DreamEngine::DeletePosition(int i) {
    // Blanked in place for the same reason as places, since records store positions by index.
    TXMLNamesType positions = contents.GetPositions();
    positions.Delete(i);
    positions.Insert(i, QString());
}
