// Addresses: which piece of an address is its street, and the runs of words
// that name that street.
#include "matching/Characters.h"
#include "matching/Tokenizer.h"

#include <optional>

namespace daxo::Tokenizer {

namespace {

// The pieces of an address between commas, empty ones left out.
QList<QStringView> pieces(QStringView text)
{
    QList<QStringView> result;
    qsizetype start = 0;
    auto cut = [&](qsizetype end) {
        if (end > start)
            result.append(text.mid(start, end - start));
    };
    characters::forEach(text, [&](const characters::Character& c) {
        // A comma with a combining mark on it is a letter of its own.
        if (c.end - c.begin != 1 || text[c.begin] != u',')
            return;
        cut(c.begin);
        start = c.end;
    });
    cut(text.size());
    return result;
}

bool isNumber(const QString& word)
{
    bool digits = true;
    characters::forEach(word, [&](const characters::Character& c) { digits = digits && characters::isNumber(c.first); });
    return digits;
}

bool isLetter(const QString& word) { return characters::count(word) == 1 && characters::containsLetter(word); }

const WordSet& unitWords()
{
    static constexpr auto list = sortedWords(std::to_array<std::string_view>(
        {"apt", "unit", "suite", "ste", "fl", "floor", "flat", "apartment"}));
    static constexpr WordSet set{list};
    return set;
}

// One piece of an address, read as a street: [house number] name [type],
// after any unit designation ("Flat 12", "Unit 4B").
struct Street {
    QString piece;
    QStringList words;   // as written, unit designation left out
    qsizetype nameBegin = 0;
    qsizetype nameEnd = 0;   // the type, when there is one, is words[nameEnd]
    bool typed = false;

    // A house number or a type says that the piece is a street and not a
    // house name ("Rose Cottage") or the town.
    bool namesStreet() const { return nameBegin < nameEnd && (nameBegin > 0 || typed); }
};

std::optional<Street> readStreet(QStringView piece)
{
    Street street{piece.toString(), splitWords(piece.toString())};
    QStringList lowered;
    for (const QString& word : std::as_const(street.words))
        lowered.append(characters::lowered(word));

    qsizetype first = 0;
    if (!lowered.isEmpty() && unitWords().contains(lowered.first())) {
        first = 1;
        while (first < lowered.size() && (isNumber(lowered[first]) || isLetter(lowered[first])))
            ++first;
    }
    street.words = street.words.mid(first);
    lowered = lowered.mid(first);
    if (lowered.isEmpty())
        return std::nullopt;

    // The house number: "12", "12a", "12-14".
    if (isNumber(lowered.first())) {
        while (street.nameBegin < lowered.size()
               && (isNumber(lowered[street.nameBegin]) || isLetter(lowered[street.nameBegin])))
            ++street.nameBegin;
    }
    street.nameEnd = lowered.size();
    for (qsizetype i = lowered.size() - 1; i > street.nameBegin; --i) {
        if (streetTypes().contains(lowered[i])) {
            street.nameEnd = i;
            street.typed = true;
            break;
        }
    }
    return street;
}

// The first piece that names a street; else the first that is not a unit
// designation alone.
std::optional<Street> streetOf(const QString& address)
{
    const QString text = characters::composed(address);
    std::optional<Street> fallback;
    for (const QStringView piece : pieces(text)) {
        std::optional<Street> street = readStreet(piece);
        if (!street)
            continue;
        if (street->namesStreet())
            return street;
        if (!fallback)
            fallback = street;
    }
    return fallback;
}

} // namespace

QStringList tokenizeStreet(const QString& text)
{
    const std::optional<Street> street = streetOf(text);
    if (!street)
        return {};
    QStringList tokens = tokenize(street->piece);
    tokens.removeIf([](const QString& t) { return streetSuffixes().contains(t); });
    return tokens;
}

QStringList streetPhrases(const QString& address)
{
    const std::optional<Street> street = streetOf(address);
    if (!street || !street->namesStreet())
        return {};
    const QStringList& w = street->words;
    const qsizetype nameLength = street->nameEnd - street->nameBegin;
    QStringList phrases;
    if (street->nameBegin > 0 && street->typed)
        phrases.append(w.mid(0, street->nameEnd + 1).join(u' '));
    if (street->typed)
        phrases.append(w.mid(street->nameBegin, nameLength + 1).join(u' '));
    if (street->nameBegin > 0)
        phrases.append(w.mid(0, street->nameEnd).join(u' '));
    return phrases;
}

} // namespace daxo::Tokenizer
