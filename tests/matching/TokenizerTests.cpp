/*
 * Pins the tokenizer's fixed word lists and each splitting function to exact outputs, mostly as
 * tables of input text and expected list. splitWords gives raw pieces in their written case;
 * tokenize lowercases and filters those pieces; tokenizeStreet and streetPhrases pick the street
 * out of an address; tokenizePath reads a path from the file name upward. Lists are compared in
 * order, so the order in which tokens first appear is part of every contract checked here.
 */
#include "matching/Tokenizer.h"

#include "matching/Printers.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

// One row of a parameterized table: the input text and the exact list the function must return,
// order included.
struct Case {
    const char* text;
    QStringList expected;
};

// Lets gtest name a failing row by its input text in the test output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

// The escaped byte sequences in the tables only mean the intended characters when read as UTF-8,
// so every table input goes through this.
QString q(const char* s) { return QString::fromUtf8(s); }

} // namespace

TEST(Tokenizer, WordSets)
{
    // The sizes pin the shipped word lists; adding or removing a word means changing these counts.
    EXPECT_EQ(Tokenizer::stopWords().size(), 266);
    // 46 American words, "flat" and "apartment", and 20 British and Irish types.
    EXPECT_EQ(Tokenizer::streetSuffixes().size(), 68);
    EXPECT_EQ(Tokenizer::commonWords().size(), 5000);
    EXPECT_TRUE(Tokenizer::stopWords().contains(QStringLiteral("home")));
    EXPECT_TRUE(Tokenizer::stopWords().contains(QStringLiteral("zip")));
    // Lookups are exact: no prefix, plural or empty-string hits.
    EXPECT_FALSE(Tokenizer::stopWords().contains(QStringLiteral("hom")));
    EXPECT_FALSE(Tokenizer::stopWords().contains(QStringLiteral("homes")));
    EXPECT_FALSE(Tokenizer::stopWords().contains(QString()));
    EXPECT_TRUE(Tokenizer::streetSuffixes().contains(QStringLiteral("states")));
    for (const char* word : {"row", "close", "mews", "quay", "wharf", "crescent", "terrace", "gardens", "yard"})
        EXPECT_TRUE(Tokenizer::streetTypes().contains(QString::fromLatin1(word))) << word;
    // "flat" is a suffix that tokenizeStreet drops, yet it is not a street type, so a segment
    // holding only "Flat 12" is never taken for the street.
    EXPECT_FALSE(Tokenizer::streetTypes().contains(QStringLiteral("flat")));
    EXPECT_TRUE(Tokenizer::streetSuffixes().contains(QStringLiteral("flat")));
    // Everyday words include common surnames such as smith; the negative list shows no plural or
    // accented form is folded onto a listed word.
    for (const char* word : {"flat", "close", "reading", "medical", "the", "smith", "you"})
        EXPECT_TRUE(Tokenizer::commonWords().contains(QString::fromLatin1(word))) << word;
    for (const char* word : {"okafor", "orchard", "wharf", "recipes", "m\xC3\xBCller"})
        EXPECT_FALSE(Tokenizer::commonWords().contains(q(word))) << word;
}

class SplitWords : public testing::TestWithParam<Case> {};

// Splits at every character that is neither letter nor digit, between letters and digits either
// way, and where a lowercase letter meets an uppercase one; a run of capitals before lowercase
// stays whole, as HTMLExport shows.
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

// Each splitWords piece is lowercased, pieces under three characters and all-digit pieces are
// dropped, and a repeat keeps only its first place.
TEST_P(Tokenize, GivesDistinctTokens) { EXPECT_EQ(Tokenizer::tokenize(q(GetParam().text)), GetParam().expected); }

// Traces: "B2B abc1" splits to B, 2, B, abc, 1 and only abc survives; "McAllister" gives Mc and
// Allister and mc is too short; "lane" stays, so tokenize itself keeps street suffixes.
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

// Takes the first comma segment that holds the street, passing over empty segments, unit
// designations and house names, then drops numbers and street suffixes; later segments such as
// town and postcode never contribute.
TEST_P(TokenizeStreet, DropsSuffixesAndLaterLines)
{
    EXPECT_EQ(Tokenizer::tokenizeStreet(q(GetParam().text)), GetParam().expected);
}

// With no street type anywhere, the first non-unit segment is used, so "Whitfield Farm" keeps both
// words and "Flat 2, Cardiff" gives the town; in "88 North Harbor Pkwy Ste 200 USA" every word but
// harbor is dropped.
INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizeStreet, testing::Values(
    Case{"1200 Ocean Avenue, Santa Monica, CA", {"ocean"}},
    Case{"12 Brook Lane, Springfield", {"brook"}},
    Case{"40 Mill Road", {"mill"}},
    Case{"12 Ave", {}},
    Case{", Elm Street, Oakton", {"elm"}},
    Case{"", {}},
    Case{",", {}},
    Case{"88 North Harbor Pkwy Ste 200 USA", {"harbor"}},
    // The street, past a unit designation or a house name.
    Case{"Flat 12, 200 Riverside Walk, Cardiff CF10 5BZ", {"riverside"}},
    Case{"Apt 5, 2 Canal Wharf, Birmingham", {"canal"}},
    Case{"Flat 3 Elm Court, Leeds", {"elm"}},
    Case{"Rose Cottage, Church Road, Hexham", {"church"}},
    Case{"12 Orchard Close, Cambridge CB4 1XQ", {"orchard"}},
    Case{"Whitfield Farm", {"whitfield", "farm"}},
    Case{"Flat 2, Cardiff", {"cardiff"}},
    Case{"Flat 12", {}}));

class StreetPhrases : public testing::TestWithParam<Case> {};

TEST_P(StreetPhrases, NameTheStreetInFull)
{
    // Phrases keep their written case. A street with a house number and a type gives
    // number-name-type, name-type and number-name in that order; with only one of the two it gives
    // the single phrase they form; a hyphen becomes a space and "4B" after Unit is not taken as a
    // number.
    EXPECT_EQ(Tokenizer::streetPhrases(q(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, StreetPhrases, testing::Values(
    Case{"14 Elm Row, Bristol BS8 2LT", {"14 Elm Row", "Elm Row", "14 Elm"}},
    Case{"Flat 12, 200 Riverside Walk, Cardiff", {"200 Riverside Walk", "Riverside Walk", "200 Riverside"}},
    Case{"Unit 4B Station Yard", {"Station Yard"}},
    Case{"Rose Cottage, Church Road, Hexham", {"Church Road"}},
    Case{"Maltings Lane, St Albans AL1 3HL", {"Maltings Lane"}},
    Case{"St Albans Road", {"St Albans Road"}},
    Case{"150 Northgate, Chester", {"150 Northgate"}},
    Case{"12-14 Park Lane", {"12 14 Park Lane", "Park Lane", "12 14 Park"}},
    Case{"88 North Harbor Pkwy Ste 200 USA", {"88 North Harbor Pkwy", "North Harbor Pkwy", "88 North Harbor"}},
    // A name alone, or a street type alone, names no street.
    Case{"Northgate", {}},
    Case{"Whitfield Farm, Malvern", {}},
    Case{"Lane", {}},
    Case{"Flat 12", {}},
    Case{",", {}},
    Case{"", {}}));

class TokenizePath : public testing::TestWithParam<Case> {};

TEST_P(TokenizePath, NameFirstThenFiveDirectories)
{
    // The file name comes first, then directories from the nearest upward, percent-decoded with
    // any file: scheme removed; only the last extension drops, so "tar" survives in harbor.tar.gz,
    // and a leading dot marks no extension.
    EXPECT_EQ(Tokenizer::tokenizePath(q(GetParam().text)), GetParam().expected);
}

// Five directories are read whether or not they yield a token: in the Volumes row cedar, birch,
// alder, Users and Work are the five, Users gives nothing, and Volumes is never read.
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
    Case{"", {}},
    // A home directory's owner is no project word, nor is its parent.
    Case{"/home/smith/Downloads/payslip.pdf", {"payslip"}},
    Case{"/home/smith", {}},
    Case{"file:///home/ann%20smith/Okafor/survey.pdf", {"survey", "okafor"}},
    Case{"/srv/home/smith/a.pdf", {"smith", "srv"}}));

// A given home removes itself and everything above it, comparing whole components ("/root" leaves
// "/rooted"), ignoring a trailing slash, removing nothing when it is "/", and the default home
// rule still applies beside it, as the last row shows; "home" itself is a stop word.
TEST(Tokenizer, PathInTheGivenHomeDirectory)
{
    struct HomeCase {
        const char* home;
        const char* path;
        QStringList expected;
    };
    const QList<HomeCase> cases{
        {"/var/home/smith", "/var/home/smith/Okafor/survey.pdf", {"survey", "okafor"}},
        {"/var/home/smith/", "/var/home/smith/Okafor/survey.pdf", {"survey", "okafor"}},
        {"/var/home/jo", "/var/home/smith/Okafor/survey.pdf", {"survey", "okafor", "smith", "var"}},
        {"/root", "/root/Okafor/survey.pdf", {"survey", "okafor"}},
        {"/root", "/rooted/Okafor/survey.pdf", {"survey", "okafor", "rooted"}},
        {"/srv/smith", "/srv/smith", {}},
        {"/", "/srv/smith/survey.pdf", {"survey", "smith", "srv"}},
        {"/srv/jo", "/home/smith/Okafor/survey.pdf", {"survey", "okafor"}},
    };
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " " + c.path);
        EXPECT_EQ(Tokenizer::tokenizePath(q(c.path), q(c.home)), c.expected);
    }
}
