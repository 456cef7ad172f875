/*
 * Splits text into words at characters that are neither letters nor numbers, at lower-to-upper
 * case changes and at letter-digit changes, then lowercases them. Tokens are the distinct lowered
 * words of at least three characters that contain a letter and, for ASCII words, are not stop
 * words, kept in first-seen order. The word sets are sorted at compile time and exposed through
 * WordSet accessors; the street sets serve address handling. tokenizePath limits this to the words
 * of the chosen path components.
 */
#include "matching/Tokenizer.h"

#include "matching/Characters.h"
#include "matching/Paths.h"

#include <QSet>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace daxo::Tokenizer {

namespace {

// Entries are lowercase because isToken compares them against already lowered words; file
// extensions are included so that the extension of a name never becomes a token.
constexpr auto stopWordList = sortedWords(std::to_array<std::string_view>({
    "the", "and", "for", "with", "from", "that", "this", "into", "your", "you", "are", "was", "were", "not",
    "but", "all", "any", "can", "has", "have", "had", "her", "his", "its", "our", "out", "own", "per", "via",
    "vs", "one", "two", "new", "old", "big", "how", "who", "what", "when", "where", "which", "why",
    "untitled", "document", "doc", "docx", "file", "files", "copy", "final", "draft", "version", "rev",
    "revised", "revision", "edit", "edited", "edits", "update", "updated", "print", "export", "exported",
    "image", "images", "img", "screenshot", "screen", "shot", "scan", "scanned", "download", "downloads",
    "desktop", "documents", "users", "library", "volumes", "shared", "folder", "inbox", "sent", "drafts",
    "archive", "archived", "trash", "junk", "spam", "google", "microsoft", "apple", "adobe", "chrome",
    "safari", "mail", "gmail", "outlook", "word", "excel", "powerpoint", "keynote", "pages", "numbers",
    "preview", "finder", "notes", "zoom", "meeting", "call", "chat", "claude", "chatgpt", "cursor", "canva",
    "sketchup", "pro", "autocad", "revit", "rhino", "rhinoceros", "sketch", "photoshop", "illustrator",
    "indesign", "acrobat", "affinity", "reader", "tab", "tabs", "window", "windows", "page", "home", "login",
    "sign", "search", "results", "result", "dashboard", "settings", "account", "help", "project", "projects",
    "design", "designs", "designer", "interior", "interiors", "studio", "plan", "plans", "floor", "floorplan",
    "elevation", "elevations", "section", "sections", "detail", "details", "render", "renders", "rendering",
    "renderings", "mood", "board", "moodboard", "concept", "concepts", "scheme", "schedule", "spec", "specs",
    "specification", "proposal", "invoice", "estimate", "quote", "order", "purchase", "po", "client",
    "clients", "vendor", "vendors", "kitchen", "bath", "bathroom", "bedroom", "living", "room", "rooms",
    "dining", "office", "master", "primary", "guest", "powder", "mudroom", "laundry", "closet", "house",
    "residence", "apartment", "apt", "unit", "suite", "condo", "loft", "townhouse", "renovation", "reno",
    "remodel", "addition", "phase", "option", "options", "alt", "alternate", "layout", "layouts", "furniture",
    "lighting", "fixtures", "finishes", "materials", "samples", "tile", "paint", "fabric", "fabrics", "rug",
    "rugs", "sofa", "chair", "chairs", "table", "tables", "cabinet", "cabinets", "cabinetry", "millwork",
    "custom", "sourcing", "budget", "pdf", "jpg", "jpeg", "png", "skp", "dwg", "dxf", "rvt", "psd", "ai",
    "indd", "xlsx", "xls", "pptx", "key", "txt", "csv", "heic", "mov", "mp4", "zip",
}));

// The word that ends a street's name, American and British or Irish.
constexpr auto streetTypeWords = std::to_array<std::string_view>({
    "st", "street", "rd", "road", "ave", "avenue", "blvd", "boulevard", "dr", "drive", "ln", "lane", "ct",
    "court", "pl", "place", "way", "ter", "terrace", "hwy", "highway", "pkwy", "parkway", "cir", "circle",
    "sq", "square", "trl", "trail",
    "row", "close", "mews", "quay", "wharf", "crescent", "cres", "gardens", "gdns", "yard", "walk", "grove",
    "rise", "vale", "parade", "embankment", "esplanade", "promenade", "wynd", "drove",
});
// Unit designations, compass points and country words are stripped from street tokens together
// with the types, but unlike types they never end a street's name.
constexpr auto otherStreetSuffixWords = std::to_array<std::string_view>({
    "apt", "unit", "suite", "ste", "fl", "floor", "flat", "apartment",
    "north", "south", "east", "west", "nw", "ne", "sw", "se", "usa", "united", "states",
});

// Concatenation runs at compile time, so the union of both lists can be sorted into a constant.
template <std::size_t A, std::size_t B>
consteval std::array<std::string_view, A + B> joined(const std::array<std::string_view, A>& a,
                                                     const std::array<std::string_view, B>& b)
{
    std::array<std::string_view, A + B> all{};
    std::copy(a.begin(), a.end(), all.begin());
    std::copy(b.begin(), b.end(), all.begin() + A);
    return all;
}

constexpr auto streetTypeList = sortedWords(streetTypeWords);
// The suffix set is the street types plus the other suffix words.
constexpr auto streetSuffixList = sortedWords(joined(streetTypeWords, otherStreetSuffixWords));

struct Traits {
    bool letter = false;
    bool number = false;
    bool lower = false;
    bool upper = false;
};

// Kept out of line so that the inlined ASCII path of traitsOf stays small.
Q_NEVER_INLINE Traits unicodeTraitsOf(char32_t c)
{
    return {characters::isLetter(c), characters::isNumber(c), characters::isLowercase(c),
            characters::isUppercase(c)};
}

// Called for every character read: ASCII is answered in line.
Q_ALWAYS_INLINE Traits traitsOf(char32_t c)
{
    if (c >= 0x80)
        return unicodeTraitsOf(c);
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    // Only a–z, A–Z and 0–9 have traits; every other ASCII character, spaces and punctuation
    // included, separates words.
    return {lower || upper, c >= '0' && c <= '9', lower, upper};
}

// Long enough, with a letter, and no stop word. ASCII words, nearly all of
// them, are judged in one pass.
bool isToken(const QString& word)
{
    if (word.size() < 3)
        return false;
    bool letter = false;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        // Any non-ASCII code unit switches to the character-aware check, which counts characters
        // rather than UTF-16 units; the stop words are all ASCII, so such a word can never be one.
        if (u >= 0x80)
            return characters::count(word) >= 3 && characters::containsLetter(word);
        // OR-ing 0x20 folds ASCII capitals onto lower case ('A' 0x41 becomes 'a'); digits and
        // punctuation stay outside a–z.
        letter = letter || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    }
    // "123" has no letter and fails; "the" passes the letter test but is a stop word.
    return letter && !stopWords().contains(word);
}

// Camel case and letter-digit changes split a run of letters and numbers.
bool isWordBoundary(const Traits& previous, const Traits& current)
{
    // "fooBar" splits into foo and Bar, "abc123" into abc and 123, while "HTMLParser" stays one
    // word because only a lower-to-upper change splits.
    return (previous.lower && current.upper) || (previous.letter && current.number)
        || (previous.number && current.letter);
}

// Calls f(QStringView word) for each raw word of text, in order.
template <typename F>
void forEachWord(QStringView text, F&& f)
{
    // A begin of -1 means that no word is open.
    qsizetype begin = -1;
    qsizetype end = 0;
    std::optional<Traits> previous;
    auto flush = [&] {
        if (begin >= 0)
            f(text.mid(begin, end - begin));
        begin = -1;
    };
    characters::forEach(text, [&](const characters::Character& c) {
        // Only the first code point of a character decides its traits, while the word extends to
        // c.end, so combining marks stay inside the word.
        const Traits current = traitsOf(c.first);
        if (!current.letter && !current.number) {
            flush();
        } else {
            if (previous && isWordBoundary(*previous, current))
                flush();
            if (begin < 0)
                begin = c.begin;
            end = c.end;
        }
        previous = current;
    });
    // Emits a word that runs to the end of the text.
    flush();
}

// Past this many tokens a set finds repeats faster than a scan of the list.
constexpr qsizetype scanLimit = 32;

} // namespace

const WordSet& stopWords()
{
    static constexpr WordSet set{stopWordList};
    return set;
}

const WordSet& streetSuffixes()
{
    static constexpr WordSet set{streetSuffixList};
    return set;
}

const WordSet& streetTypes()
{
    static constexpr WordSet set{streetTypeList};
    return set;
}

QStringList splitWords(const QString& text)
{
    QStringList words;
    // Words keep their letter case; the text is composed first so that word boundaries fall on
    // whole characters.
    forEachWord(characters::composed(text), [&](QStringView word) { words.append(word.toString()); });
    return words;
}

QStringList lowercaseWords(QStringView text)
{
    QStringList words;
    appendLowercaseWords(text, words);
    return words;
}

void appendLowercaseWords(QStringView text, QStringList& words)
{
    // Reserves room for about one word per four code units.
    words.reserve(words.size() + text.size() / 4 + 1);
    auto append = [&](QStringView word) { words.append(characters::lowered(word)); };
    // Simple text is split in place; other text goes through a composed copy first.
    if (characters::isSimple(text))
        forEachWord(text, append);
    else
        forEachWord(characters::composed(text.toString()), append);
}

// The input must already be lowercase for the stop-word check to apply. The first occurrence of
// each token is kept, in input order.
QStringList tokensAmong(const QStringList& lowercaseWords)
{
    QStringList tokens;
    QSet<QString> seen;
    for (const QString& word : lowercaseWords) {
        if (!isToken(word))
            continue;
        // For the first 32 tokens, repeats are found by scanning the list; from the 33rd on, a set
        // seeded once from those tokens takes over and grows with each new token.
        if (tokens.size() < scanLimit) {
            if (tokens.contains(word))
                continue;
        } else {
            if (seen.isEmpty())
                seen = QSet<QString>(tokens.cbegin(), tokens.cend());
            if (seen.contains(word))
                continue;
            seen.insert(word);
        }
        tokens.append(word);
    }
    return tokens;
}

QStringList tokenize(const QString& text) { return tokensAmong(lowercaseWords(text)); }

QStringList tokenizePath(const QString& text, const QString& homeDirectory)
{
    // The parts are lowered and deduplicated together, file name first: with home /Users/u,
    // "/Users/u/Harbor View/harbor-plan.pdf" gives harbor, plan, harbor, view, and the tokens are
    // harbor and view.
    const QString path = paths::normalizedDocumentPath(text);
    QStringList words;
    for (const QStringView part : paths::wordParts(path, homeDirectory))
        appendLowercaseWords(part, words);
    return tokensAmong(words);
}

} // namespace daxo::Tokenizer
