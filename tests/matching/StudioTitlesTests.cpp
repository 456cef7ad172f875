// Everyday page titles against the sample studio's vocabulary: one common
// word must not claim a page for a project, while a title that names a
// project (its name, its client, its street) still does.
#include "matching/Matcher.h"

#include "matching/Printers.h"

#include <gtest/gtest.h>

using namespace daxo;

namespace {

// The projects, contacts and companies of the local service's sample studio,
// as the client keeps them (archived projects and templates left out).
Vocabulary sampleStudio()
{
    Vocabulary v;
    v.projects = {
        {"hartley", "Hartley Residence – 14 Elm Row", "14 Elm Row, Bristol BS8 2LT"},
        {"okafor", "Okafor Loft Conversion", "7 Wharf Lane, Manchester M4 6BF"},
        {"brookside", "Brookside Dental Clinic Fit-out", "22 Brook Street, Bath BA1 2JT"},
        {"lindqvist", "Lindqvist Kitchen Extension", "3 Maple Crescent, Oxford OX2 7QP"},
        {"castellan", "Castellan Hotel Lobby", "1 Harbour Quay, Plymouth PL1 3DE"},
        {"patel", "Patel Family House – Rowan Avenue", "58 Rowan Avenue, Leicester LE2 3HN"},
        {"greenwood", "Greenwood Offices Level 3", "110 Kingsway, London WC2B 6AA"},
        {"whitfield", "Whitfield Barn Conversion", "Whitfield Farm, Long Lane, Malvern WR14 4RG"},
        {"nakamura", "Nakamura Garden Studio", "12 Orchard Close, Cambridge CB4 1XQ"},
        {"bellweather", "Bellweather Co-working Space", "88 Mill Road, Leeds LS9 8AP"},
        {"fairbairn", "Fairbairn Bathroom Remodel", "6 Heron Way, York YO31 7PD"},
        {"quayside", "Quayside Restaurant – Salt & Ember", "5 Quayside, Bristol BS1 4SE"},
        {"donnelly", "Donnelly Basement Dig", "27 Carlton Hill, London NW8 0JY"},
        {"albans", "St Albans Library Reading Room", "Maltings Lane, St Albans AL1 3HL"},
        {"renwick", "Renwick Penthouse Interiors", "Flat 12, 200 Riverside Walk, Cardiff CF10 5BZ"},
        {"chandler", "Chandler Street Pharmacy", "9 Chandler Street, Derby DE1 1QT"},
        {"abernethy", "Abernethy Cottage Restoration", "Rose Cottage, Church Road, Hexham NE46 3AY"},
        {"sorensen", "Sørensen Showroom", "33 Foundry Lane, Sheffield S3 8EP"},
        {"kowalski", "Kowalski Duplex – Linden Court", "4 Linden Court, Reading RG1 6DZ"},
        {"marlowe", "Marlowe Gallery Extension", "71 Marlowe Road, Brighton BN1 3PL"},
        {"hughes", "Hughes Farmhouse Kitchen", "Hill Farm, Wold Road, Louth LN11 8RS"},
        {"northgate", "Northgate Medical Practice", "150 Northgate, Chester CH1 2HT"},
        {"ferreira", "Ferreira Apartment – Canal Wharf", "Apt 5, 2 Canal Wharf, Birmingham B1 2JT"},
        {"tanaka", "Tanaka Tea Room", "16 Vine Street, Harrogate HG1 1HT"},
    };
    v.contacts = {
        {"Eleanor Hartley", "14 Elm Row, Bristol BS8 2LT"},
        {"Chidi Okafor", "7 Wharf Lane"},
        {"Dr Priya Raman", "22 Brook Street, Bath BA1 2JT"},
        {"Karin Lindqvist", "3 Maple Crescent"},
        {"Tom Castellan", "1 Harbour Quay"},
        {"Anjali Patel", "58 Rowan Avenue, Leicester"},
        {"Margaret Greenwood", "110 Kingsway"},
        {"Luc Moreau", "19 Percy Terrace, Newcastle"},
        {"Hannah Whitfield", "Whitfield Farm, Long Lane"},
        {"Kenji Nakamura", "12 Orchard Close, Cambridge"},
        {"Fiona Fairbairn", "6 Heron Way"},
        {"Sean Donnelly", "27 Carlton Hill, London"},
        {"Isla Renwick", "200 Riverside Walk"},
        {"Mette Sørensen", "33 Foundry Lane"},
        {"Piotr Kowalski", "4 Linden Court, Reading"},
        {"Gareth Hughes", "Hill Farm, Wold Road"},
        {"Beatriz Ferreira", "2 Canal Wharf"},
        {"Yuki Tanaka", "16 Vine Street, Harrogate"},
        {"Rob Ashby", std::nullopt},
    };
    v.companies = {
        {"Brookside Dental Group", "22 Brook Street"},
        {"Castellan Hotels Ltd", "1 Harbour Quay"},
        {"Greenwood & Pryce Solicitors", "110 Kingsway"},
        {"Bellweather Workspaces", "88 Mill Road"},
        {"Salt & Ember Restaurants", "5 Quayside"},
        {"Hertfordshire County Libraries", "Maltings Lane"},
        {"Chandler Pharmacy Group", "9 Chandler Street"},
        {"Sørensen Furniture ApS", "33 Foundry Lane"},
        {"Marlowe Contemporary", "71 Marlowe Road"},
        {"Northgate Health Partnership", "150 Northgate"},
        {"Oakbeam Builders", "Unit 4, Station Yard"},
        {"Lumen Lighting Supply", std::nullopt},
    };
    v.rebuild();
    return v;
}

struct TitleCase {
    const char* title;
    std::optional<QString> project;   // absent: stays unmatched
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.title; }

class StudioTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(StudioTitles, MatchOnlyWhatNamesAProject)
{
    static const Matcher matcher(sampleStudio(), {});
    const MatchOutcome outcome =
        matcher.match({"Firefox", std::nullopt, QString::fromUtf8(GetParam().title), std::nullopt, std::nullopt});
    const std::optional<QString> project = outcome.result ? std::optional(outcome.result->folderUuid) : std::nullopt;
    EXPECT_EQ(project, GetParam().project) << (outcome.result ? outcome.result->matchedTerms.join(u',').toStdString() : "");
}

// Each of these matched a project at 0.6, enough to upload, through one
// everyday word of a name or an address.
INSTANTIATE_TEST_SUITE_P(Everyday, StudioTitles, testing::Values(
    TitleCase{"Flat white recipe", {}},                       // "Flat 12, 200 Riverside Walk"
    TitleCase{"How to close a running process", {}},          // "12 Orchard Close"
    TitleCase{"Reading Festival line-up", {}},                // "… Library Reading Room"
    TitleCase{"Medical appointment confirmation", {}},        // "Northgate Medical Practice"
    TitleCase{"Garden centre opening hours", {}},             // "Nakamura Garden Studio"
    TitleCase{"Tea room near me", {}},                        // "Tanaka Tea Room"
    TitleCase{"Family house insurance quote", {}},            // "Patel Family House"
    TitleCase{"Basement flooding advice", {}},                // "Donnelly Basement Dig"
    TitleCase{"Co-working space membership", {}},             // "Bellweather Co-working Space"
    TitleCase{"Restaurant booking confirmation", {}},         // "Quayside Restaurant"
    TitleCase{"Hotel lobby music playlist", {}},              // "Castellan Hotel Lobby"
    TitleCase{"Street food festival", {}},                    // "Chandler Street Pharmacy"
    TitleCase{"Row of houses for sale", {}},                  // "Hartley Residence – 14 Elm Row"
    TitleCase{"Court hearing dates", {}},                     // "Kowalski Duplex – Linden Court"
    TitleCase{"Practice makes perfect", {}},                  // "Northgate Medical Practice"
    TitleCase{"Quiet reading room etiquette", {}},            // "… Library Reading Room"
    TitleCase{"Weather in Bristol and Cardiff", {}}));        // towns of addresses

INSTANTIATE_TEST_SUITE_P(NamingAProject, StudioTitles, testing::Values(
    TitleCase{"Hartley Residence – survey notes", "hartley"},
    TitleCase{"Re: kitchen for Eleanor", "hartley"},            // the client's first name
    TitleCase{"14 Elm Row – site photos", "hartley"},           // the street with its number
    TitleCase{"Orchard Close measured survey", "nakamura"},     // the street with its type
    TitleCase{"Snagging at Riverside Walk", "renwick"},         // past "Flat 12"
    TitleCase{"Tom Castellan – lobby finishes", "castellan"},
    TitleCase{"St Albans Library – reading desks", "albans"},
    TitleCase{"Northgate practice drawings", "northgate"},
    TitleCase{"Salt & Ember menu boards", "quayside"},
    TitleCase{"2 Canal Wharf tender", "ferreira"},
    TitleCase{"Church Road access", "abernethy"},               // past the house name
    TitleCase{"Sørensen showroom lighting", "sorensen"},
    TitleCase{"Call with Piotr", "kowalski"}));

// A name made only of everyday words counts as the whole name.
TEST(StudioTitles, EverydayNameMatchesOnlyWhole)
{
    Vocabulary v;
    v.projects = {{"room", "The Reading Room", std::nullopt}};
    v.rebuild();
    const Matcher matcher(v, {});
    auto title = [&](const char* text) { return matcher.match({"Firefox", std::nullopt, text, std::nullopt, std::nullopt}); };
    EXPECT_EQ(title("Reading Festival line-up"), MatchOutcome::unattributed());
    EXPECT_EQ(title("Reading room lamps"), MatchOutcome::unattributed());
    EXPECT_EQ(title("The Reading Room – lamps"),
              MatchOutcome::matched({"room", 0.6, {"The Reading Room"}, std::nullopt, MatchBasis::Title, {}}));
    EXPECT_EQ(matcher.match({"Files", std::nullopt, "", "/srv/jobs/The Reading Room/lamps.pdf", std::nullopt}),
              MatchOutcome::matched({"room", 0.8, {"The Reading Room"}, "lamps.pdf", MatchBasis::Document, {}}));
}

} // namespace
