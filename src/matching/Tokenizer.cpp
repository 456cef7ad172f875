#include "matching/Tokenizer.h"

#include "common/Url.h"
#include "matching/Characters.h"
#include "matching/Paths.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace daxo::Tokenizer {

const QSet<QString>& stopWords()
{
    static const QSet<QString> words{
        u"the"_s, u"and"_s, u"for"_s, u"with"_s, u"from"_s, u"that"_s, u"this"_s, u"into"_s,
        u"your"_s, u"you"_s, u"are"_s, u"was"_s, u"were"_s, u"not"_s, u"but"_s, u"all"_s, u"any"_s,
        u"can"_s, u"has"_s, u"have"_s, u"had"_s, u"her"_s, u"his"_s, u"its"_s, u"our"_s, u"out"_s,
        u"own"_s, u"per"_s, u"via"_s, u"vs"_s, u"one"_s, u"two"_s, u"new"_s, u"old"_s, u"big"_s,
        u"how"_s, u"who"_s, u"what"_s, u"when"_s, u"where"_s, u"which"_s, u"why"_s, u"untitled"_s,
        u"document"_s, u"doc"_s, u"docx"_s, u"file"_s, u"files"_s, u"copy"_s, u"final"_s,
        u"draft"_s, u"version"_s, u"rev"_s, u"revised"_s, u"revision"_s, u"edit"_s, u"edited"_s,
        u"edits"_s, u"update"_s, u"updated"_s, u"print"_s, u"export"_s, u"exported"_s, u"image"_s,
        u"images"_s, u"img"_s, u"screenshot"_s, u"screen"_s, u"shot"_s, u"scan"_s, u"scanned"_s,
        u"download"_s, u"downloads"_s, u"desktop"_s, u"documents"_s, u"users"_s, u"library"_s,
        u"volumes"_s, u"shared"_s, u"folder"_s, u"inbox"_s, u"sent"_s, u"drafts"_s, u"archive"_s,
        u"archived"_s, u"trash"_s, u"junk"_s, u"spam"_s, u"google"_s, u"microsoft"_s, u"apple"_s,
        u"adobe"_s, u"chrome"_s, u"safari"_s, u"mail"_s, u"gmail"_s, u"outlook"_s, u"word"_s,
        u"excel"_s, u"powerpoint"_s, u"keynote"_s, u"pages"_s, u"numbers"_s, u"preview"_s,
        u"finder"_s, u"notes"_s, u"zoom"_s, u"meeting"_s, u"call"_s, u"chat"_s, u"claude"_s,
        u"chatgpt"_s, u"cursor"_s, u"canva"_s, u"sketchup"_s, u"pro"_s, u"autocad"_s, u"revit"_s,
        u"rhino"_s, u"rhinoceros"_s, u"sketch"_s, u"photoshop"_s, u"illustrator"_s, u"indesign"_s,
        u"acrobat"_s, u"affinity"_s, u"reader"_s, u"tab"_s, u"tabs"_s, u"window"_s, u"windows"_s,
        u"page"_s, u"home"_s, u"login"_s, u"sign"_s, u"search"_s, u"results"_s, u"result"_s,
        u"dashboard"_s, u"settings"_s, u"account"_s, u"help"_s, u"project"_s, u"projects"_s,
        u"design"_s, u"designs"_s, u"designer"_s, u"interior"_s, u"interiors"_s, u"studio"_s,
        u"plan"_s, u"plans"_s, u"floor"_s, u"floorplan"_s, u"elevation"_s, u"elevations"_s,
        u"section"_s, u"sections"_s, u"detail"_s, u"details"_s, u"render"_s, u"renders"_s,
        u"rendering"_s, u"renderings"_s, u"mood"_s, u"board"_s, u"moodboard"_s, u"concept"_s,
        u"concepts"_s, u"scheme"_s, u"schedule"_s, u"spec"_s, u"specs"_s, u"specification"_s,
        u"proposal"_s, u"invoice"_s, u"estimate"_s, u"quote"_s, u"order"_s, u"purchase"_s, u"po"_s,
        u"client"_s, u"clients"_s, u"vendor"_s, u"vendors"_s, u"kitchen"_s, u"bath"_s,
        u"bathroom"_s, u"bedroom"_s, u"living"_s, u"room"_s, u"rooms"_s, u"dining"_s, u"office"_s,
        u"master"_s, u"primary"_s, u"guest"_s, u"powder"_s, u"mudroom"_s, u"laundry"_s, u"closet"_s,
        u"house"_s, u"residence"_s, u"apartment"_s, u"apt"_s, u"unit"_s, u"suite"_s, u"condo"_s,
        u"loft"_s, u"townhouse"_s, u"renovation"_s, u"reno"_s, u"remodel"_s, u"addition"_s,
        u"phase"_s, u"option"_s, u"options"_s, u"alt"_s, u"alternate"_s, u"layout"_s, u"layouts"_s,
        u"furniture"_s, u"lighting"_s, u"fixtures"_s, u"finishes"_s, u"materials"_s, u"samples"_s,
        u"tile"_s, u"paint"_s, u"fabric"_s, u"fabrics"_s, u"rug"_s, u"rugs"_s, u"sofa"_s,
        u"chair"_s, u"chairs"_s, u"table"_s, u"tables"_s, u"cabinet"_s, u"cabinets"_s,
        u"cabinetry"_s, u"millwork"_s, u"custom"_s, u"sourcing"_s, u"budget"_s, u"pdf"_s, u"jpg"_s,
        u"jpeg"_s, u"png"_s, u"skp"_s, u"dwg"_s, u"dxf"_s, u"rvt"_s, u"psd"_s, u"ai"_s, u"indd"_s,
        u"xlsx"_s, u"xls"_s, u"pptx"_s, u"key"_s, u"txt"_s, u"csv"_s, u"heic"_s, u"mov"_s, u"mp4"_s,
        u"zip"_s,
    };
    return words;
}

const QSet<QString>& streetSuffixes()
{
    static const QSet<QString> words{
        u"st"_s, u"street"_s, u"rd"_s, u"road"_s, u"ave"_s, u"avenue"_s, u"blvd"_s, u"boulevard"_s,
        u"dr"_s, u"drive"_s, u"ln"_s, u"lane"_s, u"ct"_s, u"court"_s, u"pl"_s, u"place"_s, u"way"_s,
        u"ter"_s, u"terrace"_s, u"hwy"_s, u"highway"_s, u"pkwy"_s, u"parkway"_s, u"cir"_s,
        u"circle"_s, u"sq"_s, u"square"_s, u"trl"_s, u"trail"_s, u"apt"_s, u"unit"_s, u"suite"_s,
        u"ste"_s, u"fl"_s, u"floor"_s, u"north"_s, u"south"_s, u"east"_s, u"west"_s, u"nw"_s,
        u"ne"_s, u"sw"_s, u"se"_s, u"usa"_s, u"united"_s, u"states"_s,
    };
    return words;
}

namespace {

struct Traits {
    bool letter = false;
    bool number = false;
    bool lower = false;
    bool upper = false;
};

Traits traitsOf(char32_t c)
{
    return {characters::isLetter(c), characters::isNumber(c), characters::isLowercase(c),
            characters::isUppercase(c)};
}

// Camel case and letter-digit changes split a run of letters and numbers.
bool isWordBoundary(const Traits& previous, const Traits& current)
{
    return (previous.lower && current.upper) || (previous.letter && current.number)
        || (previous.number && current.letter);
}

// Calls f(QStringView word) for each raw word of text, in order.
template <typename F>
void forEachWord(QStringView text, F&& f)
{
    qsizetype begin = -1;
    qsizetype end = 0;
    std::optional<Traits> previous;
    auto flush = [&] {
        if (begin >= 0)
            f(text.mid(begin, end - begin));
        begin = -1;
    };
    characters::forEach(text, [&](const characters::Character& c) {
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
    flush();
}

// Appends the tokens not seen yet, keeping the order of first appearance.
class DistinctTokens {
public:
    void add(const QString& token)
    {
        if (!m_seen.contains(token)) {
            m_seen.insert(token);
            m_tokens.append(token);
        }
    }
    QStringList take() { return std::move(m_tokens); }

private:
    QSet<QString> m_seen;
    QStringList m_tokens;
};

void addTokens(QStringView text, DistinctTokens& out)
{
    forEachWord(text, [&](QStringView word) {
        const QString token = characters::lowered(word);
        if (token.size() < 3 || characters::count(token) < 3)
            return;
        if (stopWords().contains(token) || !characters::containsLetter(token))
            return;
        out.add(token);
    });
}

// The first non-empty piece between commas, or the whole text when none.
QStringView firstLine(QStringView text)
{
    std::optional<QStringView> first;
    qsizetype start = 0;
    characters::forEach(text, [&](const characters::Character& c) {
        if (first || c.end - c.begin != 1 || text[c.begin] != u',')
            return;
        if (c.begin > start)
            first = text.mid(start, c.begin - start);
        start = c.end;
    });
    if (!first && start < text.size())
        first = text.mid(start);
    return first.value_or(text);
}

constexpr int maxPathDirectories = 5;

} // namespace

QStringList splitWords(const QString& text)
{
    QStringList words;
    forEachWord(characters::composed(text), [&](QStringView word) { words.append(word.toString()); });
    return words;
}

QStringList tokenize(const QString& text)
{
    DistinctTokens out;
    addTokens(characters::composed(text), out);
    return out.take();
}

QStringList tokenizeStreet(const QString& text)
{
    QStringList tokens = tokenize(firstLine(text).toString());
    tokens.removeIf([](const QString& t) { return streetSuffixes().contains(t); });
    return tokens;
}

QStringList tokenizePath(const QString& text)
{
    QString path = text;
    path.remove(u"file://"_s);
    path = characters::composed(url::percentDecode(path).value_or(path));

    const QStringList parts = paths::components(path);
    if (parts.isEmpty())
        return {};
    DistinctTokens out;
    addTokens(paths::withoutExtension(parts.last()), out);
    int taken = 0;
    for (qsizetype i = parts.size() - 2; i >= 0 && taken < maxPathDirectories; --i) {
        if (parts[i] == u"Users"_s || parts[i] == u"Volumes"_s)
            continue;
        addTokens(parts[i], out);
        ++taken;
    }
    return out.take();
}

} // namespace daxo::Tokenizer
