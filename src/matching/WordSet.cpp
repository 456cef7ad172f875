#include "matching/WordSet.h"

namespace daxo {

namespace {

// Code-unit order, which for ASCII words is the order of the sorted array.
Q_ALWAYS_INLINE int compare(QStringView text, std::string_view word)
{
    const std::size_t n = std::min(std::size_t(text.size()), word.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t a = text[qsizetype(i)].unicode();
        const char16_t b = static_cast<unsigned char>(word[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (std::size_t(text.size()) == word.size())
        return 0;
    return std::size_t(text.size()) < word.size() ? -1 : 1;
}

} // namespace

bool WordSet::contains(QStringView word) const
{
    auto begin = m_words.begin();
    auto end = m_words.end();
    if (!word.isEmpty() && word[0] >= u'a' && word[0] <= u'z') {
        const std::size_t letter = word[0].unicode() - u'a';
        begin += std::ptrdiff_t(m_starts[letter]);
        end = m_words.begin() + std::ptrdiff_t(m_starts[letter + 1]);
    }
    const auto it = std::lower_bound(begin, end, word,
                                     [](std::string_view entry, QStringView w) { return compare(w, entry) > 0; });
    return it != end && compare(word, *it) == 0;
}

} // namespace daxo
