// The cached vocabulary and rule list as the database hands them back: any
// stored bytes are read as both. What reads must be written and read again
// unchanged, or the application would lose its cache on the next start.
#include "FuzzInput.h"

#include "matching/MatcherRule.h"
#include "matching/Vocabulary.h"
#include "storage/CachedValue.h"

using namespace daxo;

namespace {

template<typename T, typename Encode, typename Decode>
void roundTrip(const QJsonValue& value, Encode encode, Decode decode)
{
    const std::optional<T> first = decode(value);
    if (!first)
        return;
    const QJsonValue stored = cachedValue::decode(cachedValue::encode(encode(*first)), QStringLiteral("fuzz"));
    const std::optional<T> second = decode(stored);
    fuzz::require(second.has_value(), "a cached value that was read reads again once written");
    fuzz::require(*second == *first, "a cached value that was read is written unchanged");
}

QJsonValue encodeVocabulary(const Vocabulary& vocabulary)
{
    return toJson(vocabulary);
}

QJsonValue encodeRules(const QList<MatcherRule>& rules)
{
    return toJson(rules);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QJsonValue value;
    try {
        value = cachedValue::decode(fuzz::bytes(data, size), QStringLiteral("fuzz"));
    } catch (const ValueCodingError&) {
        return 0;
    }
    roundTrip<Vocabulary>(value, &encodeVocabulary, &vocabularyFromJson);
    roundTrip<QList<MatcherRule>>(value, &encodeRules, &matcherRulesFromJson);
    return 0;
}
