/*
 * Builds reproducible test journals: DreamGenerator produces records one by one from a 64-bit
 * Mersenne Twister seeded with journalSeed plus the record count, so equal shapes give equal
 * records. generatedDreams collects them in a vector, while writeGeneratedJournal streams them
 * into the XML file with the name lists of generatedLists, sending the bytes to disk in batches of
 * about a mebibyte. Both paths draw from the generator in the same order, so they give the same
 * records. fileText and the append helpers turn names and records into the file's escaped
 * Windows-1251 bytes.
 */
#include "generated_journal.h"

#include "core/convert.h"
#include "core/cp1251.h"
#include "core/error.h"
#include "core/regional.h"
#include "core/strings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <random>

namespace {

// UTF-8 literals, turned into QString where they are used; the array sizes bound the random picks.
const char* const subjects[] = {"Полёт над городом",
                                "Старый дом у реки",
                                "Экзамен, к которому я не готов",
                                "Лестница без конца",
                                "Разговор с бабушкой",
                                "Поезд ночью",
                                "Сон во сне",
                                "Flying over the sea",
                                "The blue door",
                                "Lost at the station",
                                "Cats & dogs",
                                "Meeting an old friend",
                                "Зеркало в прихожей",
                                "Школа",
                                "Вода поднимается"};

const char* const russianSentences[] = {
    "Я стоял на крыше старого дома и смотрел на огни ночного города.",
    "Внизу шумела река, и по ней медленно плыли бумажные кораблики.",
    "Бабушка звала меня ужинать, но голос её доносился откуда-то издалека.",
    "Лестница поднималась всё выше, а ступени становились прозрачными.",
    "В классе пахло мелом, и учительница раздавала листы с заданиями на незнакомом языке.",
    "Поезд остановился посреди поля, двери открылись, но никто не вышел.",
    "Я заметил, что часы на стене идут в обратную сторону.",
    "Мы долго искали ключи от квартиры и нашли их в холодильнике.",
    "Над лесом поднималась огромная луна, почти касаясь верхушек сосен.",
    "Кто-то стучал в дверь, но за ней оказалась ещё одна дверь.",
    "Я попробовал прочитать надпись на вывеске, но буквы всё время менялись.",
    "Вода в комнате поднималась до колен, и никто этому не удивлялся.",
    "Старый друг рассказывал о путешествии, которого никогда не было.",
    "Я бежал по коридору школы, и коридор не кончался.",
    "На столе лежало письмо, написанное моим почерком.",
    "Кошка сидела на подоконнике и смотрела на меня человеческими глазами.",
    "Я вдруг понял, что умею летать, стоит только оттолкнуться посильнее.",
    "Город внизу был похож на карту, нарисованную цветными карандашами.",
    "Ёлка в углу была украшена стеклянными рыбками.",
    "В зеркале в прихожей отражалась совсем другая комната."};

const char* const englishSentences[] = {
    "I was standing at the end of a long corridor with many doors.",
    "One of the doors was painted a deep shade of blue.",
    "The station clock showed thirteen o'clock and nobody seemed to mind.",
    "My old friend handed me a map of a city that does not exist.",
    "The sea was calm and I could walk on the water for a while.",
    "I realised that the light switch did nothing, so this had to be a dream.",
    "A cat followed me through the market, talking about the weather.",
    "The stairs kept going up, and every floor looked exactly the same.",
    "I tried to read the newspaper, but the letters kept sliding off the page.",
    "We were late for an exam in a subject I had never studied.",
    "The house by the river had a garden full of enormous sunflowers.",
    "Flying over the rooftops felt as natural as walking."};

const char* const signs[] = {"#полёт",  "#вода",    "#школа",   "#flying", "#falling",
                             "#teeth",  "#лифт",    "#экзамен", "#поезд",  "#door",
                             "#mirror", "#бабушка", "#кошка",   "#sea",    "#lost"};

// These go into the texts as plain characters, and fileText escapes their '&', so the file holds
// "&amp;mdash;" and reading it back gives the literal text "&mdash;".
const char* const references[] = {" &mdash; ",      " &laquo;да&raquo; ", " &amp; ",     "&nbsp;",
                                  " &lt;тихо&gt; ", " &#1105;ж ",         " &#x451;лка "};

// Minutes after midnight: bedtime hours repeat, so equal times on one day are common.
const int minutes[] = {0, 0, 0, 180, 270, 300, 375, 420, 450, 525};
// Two of the nine clarities are -1 and two of the seven durations are 0, so unrated and
// unspecified values come up often.
const int clarities[] = {-1, -1, 0, 1, 2, 3, 3, 4, 5};
const int durations[] = {0, 0, 5, 10, 15, 30, 60};

// The records in document order, one at a time, so that a journal of a million records need
// not be held as values to be written.
class DreamGenerator {
public:
    // The record count is part of the seed, so a journal of 1,000 records does not begin like one
    // of a million. The subjects are converted once, not for every record.
    explicit DreamGenerator(const JournalShape& shape)
        : shape(shape), random(journalSeed + std::uint64_t(shape.records)) {
        for (const char* subject : subjects)
            subjectTexts.push_back(QString::fromUtf8(subject));
    }

    Dream next() {
        // leftToday counts the records still to be placed on the current day; when it runs out,
        // the day moves on and a new count from 1 to 2 * dreamsPerDay - 1 is drawn. With
        // dreamsPerDay 3, pick(5) gives 0 to 4, so 1 to 5 records, 3 on average; with 1, every day
        // has exactly one.
        if (leftToday == 0) {
            ++day;
            leftToday = 1 + int(pick(std::size_t(2 * shape.dreamsPerDay - 1)));
        }
        --leftToday;
        const JournalLists& lists = generatedLists();
        Dream dream;
        dream.record = record++;
        // One record in ten is dated 1 to 90 days before the current day: day - 1 - pick(90)
        // ranges from day - 1 to day - 90.
        const int dreamDay = pick(10) == 0 ? day - 1 - int(pick(90)) : day;
        const int minute = pick(8) == 0 ? int(pick(1440)) : minutes[pick(std::size(minutes))];
        // The minute becomes the fractional part of the day number: minute 375 adds 375 / 1440 =
        // 0.2604.
        dream.dateTime = dreamDay + minute / 1440.0;
        dream.clock = int(pick(std::size_t(lists.clocks.size())));
        dream.subject = subjectTexts[pick(subjectTexts.size())];
        // Type 0 for eight records in ten, otherwise 1 or 2.
        dream.type = pick(10) < 8 ? 0 : 1 + int(pick(2));
        // Half the records get place 0 outright; the others draw from the whole list, which can
        // also give 0.
        dream.place = pick(2) == 0 ? 0 : int(pick(std::size_t(lists.places.size())));
        dream.position = int(pick(std::size_t(lists.positions.size())));
        dream.clarity = clarities[pick(std::size(clarities))];
        dream.duration = durations[pick(std::size(durations))];
        // A text is drawn only when texts are asked for, and then for textPercent records in a
        // hundred.
        if (shape.textLength > 0 && int(pick(100)) < shape.textPercent)
            dream.text = text();
        return dream;
    }

private:
    // Reduces the 64-bit draw modulo n, so n must be at least 1.
    std::size_t pick(std::size_t n) { return std::size_t(random() % n); }

    // Russian and English sentences in paragraphs, bold, italic and underlined words, a
    // coloured word, a centred line, character references, maybe a lucid passage, and dream
    // signs at the end.
    QString text() {
        // With textLength 1000 and textSpread 10, spread is 100, and the target length is 900 +
        // pick(201), from 900 to 1100.
        const int spread = shape.textLength * shape.textSpread / 100;
        const qsizetype length =
            shape.textLength - spread + qsizetype(pick(std::size_t(2 * spread + 1)));
        // A quarter of the texts are all English; the others take an English sentence one time in
        // six.
        const bool english = pick(4) == 0;
        bool lucid = pick(3) == 0;
        QString text;
        text.reserve(length + 200);
        // Whole sentences are added until the target is reached, so a text can overrun by one
        // sentence and its markup; the reserve of 200 extra characters covers the usual overrun.
        while (text.size() < length) {
            QString sentence = QString::fromUtf8(
                english || pick(6) == 0 ? englishSentences[pick(std::size(englishSentences))]
                                        : russianSentences[pick(std::size(russianSentences))]);
            switch (pick(10)) {
            case 0: {
                // Bolds the first word: left(blank) is the part before the first space, and
                // mid(blank) keeps that space.
                const qsizetype blank = sentence.indexOf(u' ');
                sentence = QStringLiteral("<b>") + sentence.left(blank) + QStringLiteral("</b>") +
                           sentence.mid(blank);
                break;
            }
            case 1:
                sentence = QStringLiteral("<i>") + sentence + QStringLiteral("</i>");
                break;
            case 2:
                // Replaces the first space with an underlined word set off by spaces.
                sentence.replace(sentence.indexOf(u' '), 1, QStringLiteral(" <u>word</u> "));
                break;
            case 3:
                sentence += QStringLiteral(" <font color=\"#ff0000\">Красный</font>");
                break;
            case 4:
                sentence += QString::fromUtf8(references[pick(std::size(references))]);
                break;
            default:
                break;
            }
            // The sentence across the middle, so that short texts have their passage too.
            if (lucid && text.size() + sentence.size() >= length / 2) {
                sentence = QStringLiteral("<lucid>") + sentence + QStringLiteral("</lucid>");
                lucid = false;
            }
            // Applied after the lucid tags, so a centred block can enclose a lucid passage.
            if (pick(25) == 0)
                sentence =
                    QStringLiteral("<div align=\"center\">") + sentence + QStringLiteral("</div>");
            // No separator before the first sentence; after that a line break one time in three,
            // else a space.
            if (!text.isEmpty())
                text += pick(3) == 0 ? u'\n' : u' ';
            text += sentence;
        }
        // Zero to three dream signs, each after a space.
        for (std::size_t i = 0, count = pick(4); i < count; ++i)
            text += u' ' + QString::fromUtf8(signs[pick(std::size(signs))]);
        return text;
    }

    JournalShape shape;
    std::mt19937_64 random;
    std::vector<QString> subjectTexts;
    int record = 0;
    int day = 35064; // the first dream falls on 1 January 1996
    int leftToday = 0;
};

// A text as the file holds it: XML-escaped, with the line breaks of a text typed on Windows,
// in Windows-1251.
QByteArray fileText(QString text) {
    // '&' is escaped first; escaping '<' first would turn "&lt;" into "&amp;lt;".
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    // Line breaks become CRLF before the text is encoded.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return toCp1251(text);
}

// Three tabs: a field sits inside Dream, which is inside Dreams, which is inside Contents.
void appendField(QByteArray& out, const char* tag, const QByteArray& value) {
    out += "\t\t\t<";
    out += tag;
    out += '>';
    out += value;
    out += "</";
    out += tag;
    out += ">\n";
}

void appendList(QByteArray& out, const char* list, const char* item, const QStringList& names) {
    out += QByteArray("\t<") + list + ">\n";
    for (const QString& name : names)
        out += QByteArray("\t\t<") + item + '>' + fileText(name) + "</" + item + ">\n";
    out += QByteArray("\t</") + list + ">\n";
}

// The optional fields are dereferenced without a check; the generator sets every one. An empty
// text leaves out the text element.
void appendDream(QByteArray& out, const Dream& dream, QChar decimalSeparator) {
    out += "\t\t<Dream>\n";
    appendField(out, "dt", formatFloat(*dream.dateTime, decimalSeparator).toLatin1());
    appendField(out, "clock", QByteArray::number(*dream.clock));
    appendField(out, "subject", fileText(dream.subject));
    appendField(out, "type", QByteArray::number(*dream.type));
    appendField(out, "place", QByteArray::number(*dream.place));
    appendField(out, "position", QByteArray::number(*dream.position));
    appendField(out, "duration", QByteArray::number(*dream.duration));
    appendField(out, "clarity", QByteArray::number(*dream.clarity));
    if (!dream.text.isEmpty())
        appendField(out, "text", fileText(dream.text));
    out += "\t\t</Dream>\n";
}

} // namespace

// Built once, on the first call, and shared after that: six clocks, three types, six places (one
// loaded string plus five added names) and five positions. Their sizes bound the indexes that
// DreamGenerator draws.
const JournalLists& generatedLists() {
    static const JournalLists lists = [] {
        JournalLists made;
        for (int id = 2; id <= 7; ++id)
            made.clocks << loadString(id);
        for (int id = 8; id <= 10; ++id)
            made.types << loadString(id);
        made.places << loadString(11) << QStringLiteral("dacha") << QStringLiteral("hotel")
                    << QStringLiteral("train") << QStringLiteral("tent")
                    << QStringLiteral("parents");
        for (int id = 12; id <= 16; ++id)
            made.positions << loadString(id);
        return made;
    }();
    return lists;
}

std::vector<Dream> generatedDreams(const JournalShape& shape) {
    DreamGenerator generator(shape);
    std::vector<Dream> dreams;
    dreams.reserve(std::size_t(shape.records));
    for (int i = 0; i < shape.records; ++i)
        dreams.push_back(generator.next());
    return dreams;
}

qint64 writeGeneratedJournal(const QString& path, const JournalShape& shape) {
    QFile file(path);
    // mkpath(".") on the file's folder creates any missing folders. The file is unbuffered because
    // the code writes in large batches itself.
    if (!QFileInfo(path).dir().mkpath(QStringLiteral(".")) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot write '%1'").arg(path));
    qint64 size = 0;
    QByteArray out;
    // Throws unless the whole buffer was written, adds its length to the returned size, and
    // empties the buffer for the next batch.
    const auto write = [&] {
        if (file.write(out) != out.size())
            throw Error(QStringLiteral("Cannot write '%1'").arg(path));
        size += out.size();
        out.truncate(0);
    };

    const JournalLists& lists = generatedLists();
    out += "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<Contents>\n";
    appendList(out, "Clocks", "clock", lists.clocks);
    appendList(out, "Types", "type", lists.types);
    appendList(out, "Places", "place", lists.places);
    appendList(out, "Positions", "position", lists.positions);
    out += "\t<Dreams>\n";
    // The store reads the dates with the system's decimal separator.
    const QChar decimalSeparator = Regional::system().decimalSeparator;
    DreamGenerator generator(shape);
    for (int i = 0; i < shape.records; ++i) {
        appendDream(out, generator.next(), decimalSeparator);
        // Writes at 1 << 20 bytes, so memory use stays bounded whatever the number of records.
        if (out.size() >= 1 << 20)
            write();
    }
    out += "\t</Dreams>\n</Contents>\n";
    // The last write carries the remaining records and the closing tags, so size ends up equal to
    // the file's length.
    write();
    return size;
}
