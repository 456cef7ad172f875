#pragma once

#include <QStringView>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace daxo {

// A constant set of lower-case ASCII words, looked up by binary search over a
// sorted array: no hashing and no allocation per lookup.
class WordSet {
public:
    explicit constexpr WordSet(std::span<const std::string_view> sortedWords) : m_words(sortedWords)
    {
        std::size_t i = 0;
        for (std::size_t letter = 0; letter < m_starts.size(); ++letter) {
            while (i < m_words.size() && (m_words[i].empty() || std::size_t(m_words[i][0]) < 'a' + letter))
                ++i;
            m_starts[letter] = i;
        }
    }

    bool contains(QStringView word) const;
    qsizetype size() const { return qsizetype(m_words.size()); }

private:
    std::span<const std::string_view> m_words;
    // Where the words of each initial a..z begin, and where the last ends:
    // a lookup searches the words of one initial only.
    std::array<std::size_t, 27> m_starts{};
};

// Sorts a word list at compile time and refuses duplicates, so that a list
// can be written in its natural order.
template <std::size_t N>
consteval std::array<std::string_view, N> sortedWords(std::array<std::string_view, N> words)
{
    std::sort(words.begin(), words.end());
    if (std::adjacent_find(words.begin(), words.end()) != words.end())
        throw "a word is listed twice";
    return words;
}

} // namespace daxo
