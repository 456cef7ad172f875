#include "matching/Tokenizer.h"

#include "matching/Printers.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

struct Case {
    const char* text;
    QStringList expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

QString q(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(Tokenizer, WordSets)
{
    EXPECT_EQ(Tokenizer::stopWords().size(), 266);
    EXPECT_EQ(Tokenizer::streetSuffixes().size(), 46);
    EXPECT_TRUE(Tokenizer::stopWords().contains(QStringLiteral("home")));
    EXPECT_TRUE(Tokenizer::streetSuffixes().contains(QStringLiteral("states")));
}

class SplitWords : public testing::TestWithParam<Case> {};

TEST_P(SplitWords, GivesRawWords) { EXPECT_EQ(Tokenizer::splitWords(q(GetParam().text)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Tokenizer, SplitWords, testing::Values(
    Case{"BrookHouse_rev2 (final)", {"Brook", "House", "rev", "2", "final"}},
    Case{"HTMLExport", {"HTMLExport"}},
    Case{"Unit4B", {"Unit", "4", "B"}},
    Case{"", {}},
    Case{"  --  ", {}},
    Case{"a.b", {"a", "b"}},
    // Letters written with a combining mark come out composed; the accented
    // capital still starts a camel-case word.
    Case{"Cafe\xCC\x81Ne\xCC\x81ro", {"Caf\xC3\xA9", "N\xC3\xA9ro"}},
    Case{"x\xCC\x81Yz", {"x\xCC\x81", "Yz"}},   // no composed form: the mark stays with its letter
    Case{"Ölçer2024", {"Ölçer", "2024"}},
    // Lowercase and Uppercase are properties, not just the Ll/Lu categories.
    Case{"\xC2\xAA" "B", {"\xC2\xAA", "B"}},   // FEMININE ORDINAL INDICATOR is lowercase
    Case{"smith\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDjones", {"smith", "jones"}}, // emoji with skin tone separates
    Case{"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD", {"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD"}}));

class Tokenize : public testing::TestWithParam<Case> {};

TEST_P(Tokenize, GivesDistinctTokens) { EXPECT_EQ(Tokenizer::tokenize(q(GetParam().text)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Tokenizer, Tokenize, testing::Values(
    Case{"", {}},
    Case{"\xE2\x80\x94", {}},
    Case{"2024 12 03", {}},
    Case{"Smith smith SMITH", {"smith"}},
    Case{"McAllister", {"allister"}},
    Case{"ave", {"ave"}},
    Case{"Brook Lane – Kitchen Elevations v3.pdf", {"brook", "lane"}},
    Case{"Harbor harbour Harbor", {"harbor", "harbour"}},
    Case{"B2B abc1", {"abc"}},
    Case{"x9z", {}},
    // Full lower-case mapping: İ becomes i + combining dot, still one character.
    Case{"\xC4\xB0ST", {"i\xCC\x87st"}},
    Case{"\xC4\xB0S", {}},
    // Length counts characters, not code units: three accented letters that
    // have no composed form pass.
    Case{"x\xCC\x81" "x\xCC\x81" "x\xCC\x81", {"x\xCC\x81" "x\xCC\x81" "x\xCC\x81"}},
    Case{"x\xCC\x81" "x\xCC\x81", {}},
    // Letter plus combining mark, as other systems write file names, is the
    // same token as the composed letter.
    Case{"Mu\xCC\x88ller", {"m\xC3\xBCller"}},
    Case{"e\xCC\x81" "e\xCC\x81" "e\xCC\x81", {"\xC3\xA9\xC3\xA9\xC3\xA9"}},
    Case{"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3", {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x83"}},
    Case{"M\xC3\x9CLLER Stra\xC3\x9F" "e", {"m\xC3\xBCller", "stra\xC3\x9F" "e"}}));

class TokenizeStreet : public testing::TestWithParam<Case> {};

TEST_P(TokenizeStreet, DropsSuffixesAndLaterLines)
{
    EXPECT_EQ(Tokenizer::tokenizeStreet(q(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizeStreet, testing::Values(
    Case{"1200 Ocean Avenue, Santa Monica, CA", {"ocean"}},
    Case{"12 Brook Lane, Springfield", {"brook"}},
    Case{"40 Mill Road", {"mill"}},
    Case{"12 Ave", {}},
    Case{", Elm Street, Oakton", {"elm"}},
    Case{"", {}},
    Case{",", {}},
    Case{"88 North Harbor Pkwy Ste 200 USA", {"harbor"}}));

class TokenizePath : public testing::TestWithParam<Case> {};

TEST_P(TokenizePath, NameFirstThenFiveDirectories)
{
    EXPECT_EQ(Tokenizer::tokenizePath(q(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizePath, testing::Values(
    Case{"/Users/jo/Projects/Brook House/Kitchen/elevations rev2.pdf", {"brook"}},
    Case{"file:///Users/jo/My%20Docs/Brook.pdf", {"brook", "docs"}},
    Case{"/Volumes/Work/Users/alder/birch/cedar/ginkgo.dwg", {"ginkgo", "cedar", "birch", "alder", "work"}},
    Case{"/alder/birch/cedar/dogwood/elm/fir/ginkgo.dwg", {"ginkgo", "fir", "elm", "dogwood", "cedar", "birch"}},
    Case{"/home/jo/Harbor/harbor.tar.gz", {"harbor", "tar"}},
    Case{"/srv/Harbor/.harborrc", {"harborrc", "harbor", "srv"}},
    Case{"/home/jo/100% Brook/Notes.txt", {"brook"}},
    Case{"/home/jo/Brook/", {"brook"}},
    // What follows the last dot is an extension only when it could be one.
    Case{"/home/jo/Mr. Okafor kitchen notes", {"okafor"}},
    Case{"/home/jo/Okafor.textbundle", {"okafor"}},
    Case{"/home/jo/Okafor.backup-2024", {"okafor", "backup"}},
    Case{"/home/jo/Okafor.", {"okafor"}},
    Case{"/home/jo/Mu%CC%88ller/Plan.pdf", {"m\xC3\xBCller"}},
    Case{"/", {}},
    Case{"", {}}));
