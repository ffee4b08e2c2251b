/*
 * Reads an HTML fragment as a browser would, without building a tree. MarkupTokenizer::next cuts
 * the fragment into text, tag and other tokens from its position, and uses tagEnd to find where a
 * tag closes. nextRawText shares that position and is called right after the start tag of raw-text
 * content, before next reads its end tag. decodeReference resolves numeric references, and named
 * ones by binary search in a name-sorted copy of the table built on first use. isNameAmong
 * classifies tag names against small sorted lists, and balancedMarkup runs the tokenizer with a
 * stack of open element names.
 */
#include "markup.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

// Only ASCII letters and digits count, so a name containing an accented letter never matches a
// reference.
bool isAsciiAlphanumeric(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

namespace {

// A reference name without its "&" and ";", and the code point it stands for.
struct NamedReference {
    std::string_view name;
    char32_t character;
};

// The character references of HTML 4, which the page's HTML view knows.
constexpr NamedReference namedReferences[] = {
    // XML's own, and the Latin-1 set in the order of its characters, U+00A0 to U+00FF.
    {"quot", 34},
    {"amp", 38},
    {"apos", 39},
    {"lt", 60},
    {"gt", 62},
    {"nbsp", 160},
    {"iexcl", 161},
    {"cent", 162},
    {"pound", 163},
    {"curren", 164},
    {"yen", 165},
    {"brvbar", 166},
    {"sect", 167},
    {"uml", 168},
    {"copy", 169},
    {"ordf", 170},
    {"laquo", 171},
    {"not", 172},
    {"shy", 173},
    {"reg", 174},
    {"macr", 175},
    {"deg", 176},
    {"plusmn", 177},
    {"sup2", 178},
    {"sup3", 179},
    {"acute", 180},
    {"micro", 181},
    {"para", 182},
    {"middot", 183},
    {"cedil", 184},
    {"sup1", 185},
    {"ordm", 186},
    {"raquo", 187},
    {"frac14", 188},
    {"frac12", 189},
    {"frac34", 190},
    {"iquest", 191},
    {"Agrave", 192},
    {"Aacute", 193},
    {"Acirc", 194},
    {"Atilde", 195},
    {"Auml", 196},
    {"Aring", 197},
    {"AElig", 198},
    {"Ccedil", 199},
    {"Egrave", 200},
    {"Eacute", 201},
    {"Ecirc", 202},
    {"Euml", 203},
    {"Igrave", 204},
    {"Iacute", 205},
    {"Icirc", 206},
    {"Iuml", 207},
    {"ETH", 208},
    {"Ntilde", 209},
    {"Ograve", 210},
    {"Oacute", 211},
    {"Ocirc", 212},
    {"Otilde", 213},
    {"Ouml", 214},
    {"times", 215},
    {"Oslash", 216},
    {"Ugrave", 217},
    {"Uacute", 218},
    {"Ucirc", 219},
    {"Uuml", 220},
    {"Yacute", 221},
    {"THORN", 222},
    {"szlig", 223},
    {"agrave", 224},
    {"aacute", 225},
    {"acirc", 226},
    {"atilde", 227},
    {"auml", 228},
    {"aring", 229},
    {"aelig", 230},
    {"ccedil", 231},
    {"egrave", 232},
    {"eacute", 233},
    {"ecirc", 234},
    {"euml", 235},
    {"igrave", 236},
    {"iacute", 237},
    {"icirc", 238},
    {"iuml", 239},
    {"eth", 240},
    {"ntilde", 241},
    {"ograve", 242},
    {"oacute", 243},
    {"ocirc", 244},
    {"otilde", 245},
    {"ouml", 246},
    {"divide", 247},
    {"oslash", 248},
    {"ugrave", 249},
    {"uacute", 250},
    {"ucirc", 251},
    {"uuml", 252},
    {"yacute", 253},
    {"thorn", 254},
    {"yuml", 255},
    // Latin Extended and spacing modifiers.
    {"OElig", 338},
    {"oelig", 339},
    {"Scaron", 352},
    {"scaron", 353},
    {"Yuml", 376},
    {"fnof", 402},
    {"circ", 710},
    {"tilde", 732},
    // Greek.
    {"Alpha", 913},
    {"Beta", 914},
    {"Gamma", 915},
    {"Delta", 916},
    {"Epsilon", 917},
    {"Zeta", 918},
    {"Eta", 919},
    {"Theta", 920},
    {"Iota", 921},
    {"Kappa", 922},
    {"Lambda", 923},
    {"Mu", 924},
    {"Nu", 925},
    {"Xi", 926},
    {"Omicron", 927},
    {"Pi", 928},
    {"Rho", 929},
    {"Sigma", 931},
    {"Tau", 932},
    {"Upsilon", 933},
    {"Phi", 934},
    {"Chi", 935},
    {"Psi", 936},
    {"Omega", 937},
    {"alpha", 945},
    {"beta", 946},
    {"gamma", 947},
    {"delta", 948},
    {"epsilon", 949},
    {"zeta", 950},
    {"eta", 951},
    {"theta", 952},
    {"iota", 953},
    {"kappa", 954},
    {"lambda", 955},
    {"mu", 956},
    {"nu", 957},
    {"xi", 958},
    {"omicron", 959},
    {"pi", 960},
    {"rho", 961},
    {"sigmaf", 962},
    {"sigma", 963},
    {"tau", 964},
    {"upsilon", 965},
    {"phi", 966},
    {"chi", 967},
    {"psi", 968},
    {"omega", 969},
    {"thetasym", 977},
    {"upsih", 978},
    {"piv", 982},
    // General punctuation.
    {"ensp", 8194},
    {"emsp", 8195},
    {"thinsp", 8201},
    {"zwnj", 8204},
    {"zwj", 8205},
    {"lrm", 8206},
    {"rlm", 8207},
    {"ndash", 8211},
    {"mdash", 8212},
    {"lsquo", 8216},
    {"rsquo", 8217},
    {"sbquo", 8218},
    {"ldquo", 8220},
    {"rdquo", 8221},
    {"bdquo", 8222},
    {"dagger", 8224},
    {"Dagger", 8225},
    {"bull", 8226},
    {"hellip", 8230},
    {"permil", 8240},
    {"prime", 8242},
    {"Prime", 8243},
    {"lsaquo", 8249},
    {"rsaquo", 8250},
    {"oline", 8254},
    {"frasl", 8260},
    {"euro", 8364},
    // Letter-like symbols and arrows.
    {"image", 8465},
    {"weierp", 8472},
    {"real", 8476},
    {"trade", 8482},
    {"alefsym", 8501},
    {"larr", 8592},
    {"uarr", 8593},
    {"rarr", 8594},
    {"darr", 8595},
    {"harr", 8596},
    {"crarr", 8629},
    {"lArr", 8656},
    {"uArr", 8657},
    {"rArr", 8658},
    {"dArr", 8659},
    {"hArr", 8660},
    // Mathematical operators and technical symbols.
    {"forall", 8704},
    {"part", 8706},
    {"exist", 8707},
    {"empty", 8709},
    {"nabla", 8711},
    {"isin", 8712},
    {"notin", 8713},
    {"ni", 8715},
    {"prod", 8719},
    {"sum", 8721},
    {"minus", 8722},
    {"lowast", 8727},
    {"radic", 8730},
    {"prop", 8733},
    {"infin", 8734},
    {"ang", 8736},
    {"and", 8743},
    {"or", 8744},
    {"cap", 8745},
    {"cup", 8746},
    {"int", 8747},
    {"there4", 8756},
    {"sim", 8764},
    {"cong", 8773},
    {"asymp", 8776},
    {"ne", 8800},
    {"equiv", 8801},
    {"le", 8804},
    {"ge", 8805},
    {"sub", 8834},
    {"sup", 8835},
    {"nsub", 8836},
    {"sube", 8838},
    {"supe", 8839},
    {"oplus", 8853},
    {"otimes", 8855},
    {"perp", 8869},
    {"sdot", 8901},
    {"lceil", 8968},
    {"rceil", 8969},
    {"lfloor", 8970},
    {"rfloor", 8971},
    {"lang", 9001},
    {"rang", 9002},
    {"loz", 9674},
    {"spades", 9824},
    {"clubs", 9827},
    {"hearts", 9829},
    {"diams", 9830},
};

// The length of "thetasym", the longest name in the table. decodeReference reads at most one
// character past it and refuses anything longer, which keeps a name within its fixed buffer.
constexpr std::size_t longestReferenceName = 8;

// The table is in code-point order, but the lookup needs name order, so a copy sorted by name is
// built once, on the first call. Names compare byte by byte, so upper case sorts before lower case
// and a lookup is case-sensitive: "Alpha" and "alpha" are separate entries.
const std::vector<NamedReference>& referencesByName() {
    static const std::vector<NamedReference> sorted = [] {
        std::vector<NamedReference> list(std::begin(namedReferences), std::end(namedReferences));
        std::sort(list.begin(), list.end(),
                  [](const NamedReference& a, const NamedReference& b) { return a.name < b.name; });
        return list;
    }();
    return sorted;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A character that is not a digit maps to base, and any value at or above base gives -1: 'g' in
// base 16 gives 16, and 'a' in base 10 gives 10, both -1.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    const int value = u >= u'0' && u <= u'9'   ? u - u'0'
                      : u >= u'a' && u <= u'z' ? u - u'a' + 10
                      : u >= u'A' && u <= u'Z' ? u - u'A' + 10
                                               : base;
    return value < base ? value : -1;
}

// The character of the reference that starts with "&" at text[at], and where it ends (behind
// its ";"); nothing when no known, well-formed reference starts there.
bool decodeReference(QStringView text, qsizetype at, char32_t& character, qsizetype& end) {
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hexadecimal = i < text.size() && (text[i] == u'x' || text[i] == u'X');
        if (hexadecimal)
            ++i;
        const qsizetype digitsStart = i;
        char32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = digitValue(text[i], hexadecimal ? 16 : 10);
            if (digit < 0)
                break;
            // Clamping at 0x110000 after each digit keeps a long run of digits from overflowing:
            // "&#99999999999;" stops at 0x110000 and decodes to U+FFFD instead of wrapping round
            // to some valid character.
            value = std::min<char32_t>(value * (hexadecimal ? 16 : 10) + char32_t(digit), 0x110000);
        }
        // Refused when no digit follows, as in "&#;" or "&#x;", or when the digits are not
        // followed directly by ";", so "&#65 " stays text.
        if (i == digitsStart || i >= text.size() || text[i] != u';')
            return false;
        // What a browser shows for a reference to no character.
        const bool noCharacter =
            value == 0 || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF);
        // Lone surrogate code points also become U+FFFD, so appendDecodedText never writes an
        // unpaired surrogate.
        character = noCharacter ? char32_t(0xFFFD) : value;
        end = i + 1;
        return true;
    }
    const qsizetype nameStart = i;
    // For "&thetasymx;" the loop stops after nine characters, and the length check below refuses
    // the name.
    while (i < text.size() && i - nameStart <= qsizetype(longestReferenceName) &&
           isAsciiAlphanumeric(text[i]))
        ++i;
    // A name needs at least one character and a closing ";": "& b", and "&amp" at the end of the
    // text, are refused.
    if (i == nameStart || i >= text.size() || text[i] != u';')
        return false;
    std::array<char, longestReferenceName + 1> ascii{};
    const qsizetype length = i - nameStart;
    if (length > qsizetype(longestReferenceName))
        return false;
    for (qsizetype k = 0; k < length; ++k)
        ascii[std::size_t(k)] = char(text[nameStart + k].unicode());
    const std::string_view name(ascii.data(), std::size_t(length));
    const auto& references = referencesByName();
    // lower_bound gives the first name not less than the key, and the equality test rejects a key
    // that falls between two names: "amps" lands on "and".
    const auto found = std::lower_bound(
        references.begin(), references.end(), name,
        [](const NamedReference& reference, std::string_view key) { return reference.name < key; });
    if (found == references.end() || found->name != name)
        return false;
    character = found->character;
    end = i + 1;
    return true;
}

} // namespace

bool MarkupTokenizer::next(MarkupToken& token) {
    if (position >= html.size())
        return false;
    const qsizetype start = position;
    const auto opensTag = [this](qsizetype at) {
        if (at + 1 >= html.size() || html[at] != u'<')
            return false;
        const QChar next = html[at + 1];
        if (isAsciiLetter(next) || next == u'!' || next == u'?')
            return true;
        return next == u'/' && at + 2 < html.size() && isAsciiLetter(html[at + 2]);
    };

    // Text runs to the next "<" that opens a tag, or to the end. The scan starts one past start
    // because start may itself be a "<" that opens nothing, as in "<3 you".
    if (!opensTag(start)) {
        qsizetype end = start + 1;
        while (end < html.size()) {
            end = html.indexOf(u'<', end);
            if (end < 0) {
                end = html.size();
                break;
            }
            // A "<" that opens nothing is stepped over and the search goes on: "1 < 2 <b>" gives
            // the text "1 < 2 " and stops before "<b>".
            if (opensTag(end))
                break;
            ++end;
        }
        position = end;
        token = {MarkupTokenKind::Text, html.sliced(start, end - start), {}};
        return true;
    }

    const QChar marker = html[start + 1];
    if (marker == u'!' || marker == u'?') {
        qsizetype end;
        // The search for "-->" starts four characters in, so the dashes of "<!-->" do not close
        // it. Any other "<!" or "<?" ends at its first ">", even inside quotes.
        if (html.sliced(start).startsWith(u"<!--")) {
            end = html.indexOf(u"-->", start + 4);
            end = end < 0 ? html.size() : end + 3;
        } else {
            end = html.indexOf(u'>', start + 2);
            end = end < 0 ? html.size() : end + 1;
        }
        position = end;
        token = {MarkupTokenKind::Other, html.sliced(start, end - start), {}};
        return true;
    }

    // The name starts after "</" or "<" and ends at a blank, "/", ">" or the end: "<br/>" is named
    // "br" and "</b >" is named "b".
    const bool closing = marker == u'/';
    const qsizetype nameStart = start + (closing ? 2 : 1);
    qsizetype nameEnd = nameStart;
    while (nameEnd < html.size() && !html[nameEnd].isSpace() && html[nameEnd] != u'/' &&
           html[nameEnd] != u'>')
        ++nameEnd;
    const qsizetype end = tagEnd(nameEnd);
    position = end;
    token = {closing ? MarkupTokenKind::EndTag : MarkupTokenKind::StartTag,
             html.sliced(start, end - start), html.sliced(nameStart, nameEnd - nameStart)};
    return true;
}

bool MarkupTokenizer::nextRawText(QStringView name, MarkupToken& token) {
    if (position >= html.size())
        return false;
    const qsizetype start = position;
    qsizetype end = start;
    // Each "</" is tried in turn. The first one followed by the name, in any case, and then by the
    // end, a blank, ">" or "/" is accepted: "</SCRIPT >" ends a script, but "</scripts>" does not.
    // The position stays at that "</", so next returns the end tag. Content that begins at its end
    // tag gives an empty Text token.
    for (;; ++end) {
        end = html.indexOf(u"</", end);
        if (end < 0) {
            end = html.size();
            break;
        }
        const QStringView after = html.sliced(end + 2);
        if (after.startsWith(name, Qt::CaseInsensitive) &&
            (after.size() == name.size() || after[name.size()].isSpace() ||
             after[name.size()] == u'>' || after[name.size()] == u'/'))
            break;
    }
    position = end;
    token = {MarkupTokenKind::Text, html.sliced(start, end - start), {}};
    return true;
}

// Behind the ">" that closes the tag whose name ends at nameEnd; a quote opens a value only
// after "=", as attribute values are written.
qsizetype MarkupTokenizer::tagEnd(qsizetype nameEnd) const {
    // afterEquals holds while the last non-blank character was "=", so blanks may stand between
    // "=" and a quote. In <a title = "x>y"> the quoted ">" is skipped, but in <a "x>y"> the quote
    // follows no "=" and the tag ends behind the first ">".
    bool afterEquals = false;
    for (qsizetype i = nameEnd; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'>')
            return i + 1;
        if (afterEquals && (c == u'"' || c == u'\'')) {
            const qsizetype close = html.indexOf(c, i + 1);
            // A value whose quote never closes takes the rest of the fragment.
            if (close < 0)
                return html.size();
            i = close;
            afterEquals = false;
            continue;
        }
        if (c == u'=')
            afterEquals = true;
        else if (!c.isSpace())
            afterEquals = false;
    }
    return html.size();
}

namespace {

// Whether a tag's name is one of the names, which are in small letters and sorted, without
// regard to case.
template <std::size_t count>
bool isNameAmong(QStringView name, const std::array<std::string_view, count>& names) {
    // No listed name is longer than twelve characters. A longer name, or one with a character
    // outside ASCII, is refused before copying, and only the first name.size() bytes of the buffer
    // are read. An empty name becomes an empty key and matches nothing.
    std::array<char, 12> lower;
    if (name.size() > qsizetype(lower.size()))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80)
            return false;
        lower[std::size_t(i)] = c >= u'A' && c <= u'Z' ? char(c - u'A' + u'a') : char(c);
    }
    return std::binary_search(names.begin(), names.end(),
                              std::string_view(lower.data(), std::size_t(name.size())));
}

// isNameAmong searches this list, so it must stay sorted; the static_assert stops the build when a
// name is added out of order.
constexpr std::array<std::string_view, 27> blockTags = {
    "address", "blockquote", "body", "br",  "center", "dd", "div",  "dl", "dt",
    "h1",      "h2",         "h3",   "h4",  "h5",     "h6", "head", "hr", "html",
    "li",      "ol",         "p",    "pre", "table",  "td", "th",   "tr", "ul"};
static_assert(std::is_sorted(blockTags.begin(), blockTags.end()));

constexpr std::array<std::string_view, 3> hiddenContentTags = {"script", "style", "title"};
static_assert(std::is_sorted(hiddenContentTags.begin(), hiddenContentTags.end()));

// Elements that take no end tag: balancedMarkup never pushes them, so it never writes "</br>" or
// "</img>".
constexpr std::array<std::string_view, 14> voidTags = {"area",  "base",   "br",    "col",  "embed",
                                                       "hr",    "img",    "input", "link", "meta",
                                                       "param", "source", "track", "wbr"};
static_assert(std::is_sorted(voidTags.begin(), voidTags.end()));

} // namespace

bool isBlockTag(QStringView name) {
    return isNameAmong(name, blockTags);
}

// The comparison is exact and case-sensitive, so "<LUCID>" and "<lucid >" do not count.
// dreamTextToHtml likewise replaces only the exact "<lucid>".
bool isLucidStart(const MarkupToken& token) {
    return token.source == u"<lucid>";
}

bool isLucidEnd(const MarkupToken& token) {
    return token.source == u"</lucid>";
}

bool isHiddenContentTag(QStringView name) {
    return isNameAmong(name, hiddenContentTags);
}

// copied marks the first character not yet appended. An "&" that fails to decode is skipped here
// and later copied as part of its span.
void appendDecodedText(QStringView text, QString& out) {
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1)) {
        char32_t character;
        qsizetype end;
        if (!decodeReference(text, at, character, end))
            continue;
        out.append(text.sliced(copied, at - copied));
        // A code point above U+FFFF, such as "&#x1F600;", takes two UTF-16 units.
        if (QChar::requiresSurrogates(character)) {
            out.append(QChar(QChar::highSurrogate(character)));
            out.append(QChar(QChar::lowSurrogate(character)));
        } else {
            out.append(QChar(char16_t(character)));
        }
        copied = end;
        // Resuming at end keeps decoding to one pass: "&amp;amp;" gives "&amp;", because the "&"
        // it yields is never read again.
        at = end - 1;
    }
    out.append(text.sliced(copied));
}

// For "&amp;x" at 0 the result is 5; for "&amp x" or "&zz;" it is 0.
qsizetype referenceLength(QStringView text, qsizetype at) {
    char32_t character;
    qsizetype end;
    return decodeReference(text, at, character, end) ? end - at : 0;
}

QString balancedMarkup(QStringView html) {
    QString out;
    out.reserve(html.size() + 16);
    std::vector<QStringView> open;
    const auto close = [&out](QStringView name) {
        out += u"</";
        out += name;
        out += u'>';
    };
    MarkupTokenizer tokenizer(html);
    MarkupToken token;
    while (tokenizer.next(token)) {
        if (token.kind == MarkupTokenKind::StartTag) {
            // Elements without content or end tag stay as they are.
            if (!isNameAmong(token.name, voidTags) && !token.source.endsWith(u"/>"))
                open.push_back(token.name);
        } else if (token.kind == MarkupTokenKind::EndTag) {
            // The search runs from the innermost element outward and ignores case, so "</B>"
            // closes "<b>". An end tag that matches nothing is dropped, because continue skips
            // appending it.
            const auto match = std::find_if(open.rbegin(), open.rend(), [&](QStringView name) {
                return name.compare(token.name, Qt::CaseInsensitive) == 0;
            });
            if (match == open.rend())
                continue;
            // An end tag closes the elements opened inside its own as well.
            const auto own = std::prev(match.base());
            for (auto inner = open.end(); inner != own + 1;)
                close(*--inner);
            open.erase(own, open.end());
        }
        out += token.source;
    }
    // Elements still open at the end are closed innermost first: "<b><i>x" becomes
    // "<b><i>x</i></b>".
    while (!open.empty()) {
        close(open.back());
        open.pop_back();
    }
    return out;
}
