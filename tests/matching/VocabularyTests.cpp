/*
 * Checks how rebuild derives the lookup maps from a vocabulary's projects, contacts and companies,
 * and how the vocabulary crosses JSON. Each test fills the three lists, calls rebuild and compares
 * index (key to project uuids), everyday, display (key to first written form) and namesByFolder
 * against exact values. The JSON tests show that only the lists and syncedAt are written, that
 * decoding fills the derived maps again, and that any badly typed or missing required field
 * rejects the whole document.
 */
#include "matching/Vocabulary.h"

#include "common/Iso.h"
#include "matching/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace daxo;

namespace {

using Index = QHash<QString, QSet<QString>>;

// Passing "" gives an address that is present but empty, unlike the default, which leaves it
// absent.
VocabProject project(const QString& uuid, const QString& name, std::optional<QString> address = {})
{
    return {uuid, name, std::move(address)};
}

// The derived maps are filled by rebuild, so every expectation below reads them after this call.
Vocabulary rebuilt(QList<VocabProject> projects, QList<VocabContact> contacts = {},
                   QList<VocabCompany> companies = {})
{
    Vocabulary v;
    v.projects = std::move(projects);
    v.contacts = std::move(contacts);
    v.companies = std::move(companies);
    v.rebuild();
    return v;
}

// Text that is not a JSON object becomes an empty object here, so each rejection below comes from
// the fixture's content alone.
QJsonValue parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

// Smith, harbor and jane are everyday words: the two names, made only of
// such words, count as whole names; the contact's name counts word by word;
// the address counts as its street.
TEST(Vocabulary, WorkedExample)
{
    // Jane Smith has no address yet links to P1 because smith is a word of P1's name; the company
    // shares neither P1's street nor a word of its name, so it adds nothing even though brook and
    // lane are words of P1's street.
    const Vocabulary v = rebuilt({project("P1", "Smith Residence", "12 Brook Lane, Springfield"),
                                  project("P2", "Harbor Loft")},
                                 {{"Jane Smith", std::nullopt}}, {{"Brook Lane Builders", "40 Mill Road"}});
    // Keys are lowercased, and the address enters as its street phrases rather than as single
    // words.
    EXPECT_EQ(v.index, (Index{{"smith residence", {"P1"}}, {"12 brook lane", {"P1"}}, {"brook lane", {"P1"}},
                              {"12 brook", {"P1"}}, {"jane", {"P1"}}, {"smith", {"P1"}}, {"harbor loft", {"P2"}}}));
    EXPECT_TRUE(v.everyday.isEmpty());
    // One entry per index key, keeping the case the key was first written in.
    EXPECT_EQ(v.display, (QHash<QString, QString>{{"smith residence", "Smith Residence"},
                                                  {"12 brook lane", "12 Brook Lane"},
                                                  {"brook lane", "Brook Lane"},
                                                  {"12 brook", "12 Brook"},
                                                  {"jane", "Jane"},
                                                  {"smith", "Smith"},
                                                  {"harbor loft", "Harbor Loft"}}));
    EXPECT_EQ(v.namesByFolder, (QHash<QString, QString>{{"P1", "Smith Residence"}, {"P2", "Harbor Loft"}}));
    // Looks the uuid up in namesByFolder; an unknown uuid gives nullopt.
    EXPECT_EQ(v.projectName("P2"), "Harbor Loft");
    EXPECT_EQ(v.projectName("P3"), std::nullopt);
}

// A contact or company links to a project when its name shares a word with the project's name or
// its street shares a token with the project's street, and once linked its name words map to that
// project; a project with no address can link only the first way, and names are compared by whole
// tokens, so Flatley never meets flat.
TEST(Vocabulary, LinksContactsAndCompanies)
{
    struct Case {
        const char* what;
        QList<VocabProject> projects;
        QList<VocabContact> contacts;
        QList<VocabCompany> companies;
        Index expected;
        // The expected everyday map: project-name words that enter the index alone and are
        // everyday words, unless a linked contact's name supplies the same word, as Ann Harbor
        // shows.
        Index everyday;
    };
    // In the last row the earlier name's word birch stays in the index, but links use only the
    // later name, so Ann Birch gets none while Bob Cedar's words are added; Jo Li is dropped
    // because both words are under three characters.
    const QList<Case> cases{
        {"a project of stop words is found by its street and by contacts linked by address",
         {project("P1", "Kitchen Renovation", "7 Alder Way")},
         {{"Ann Birch", "9 Alder Road, Oakton"}},
         {},
         {{"7 alder way", {"P1"}}, {"alder way", {"P1"}}, {"7 alder", {"P1"}}, {"ann", {"P1"}}, {"birch", {"P1"}}},
         {}},
        {"a contact whose name has no token is ignored even when its address matches",
         {project("P1", "Okafor", "7 Alder Way")},
         {{"Jo Li", "7 Alder Way"}},
         {},
         {{"okafor", {"P1"}}, {"7 alder way", {"P1"}}, {"alder way", {"P1"}}, {"7 alder", {"P1"}}},
         {}},
        {"without an address a project links by name only",
         {project("P1", "Harbor", ""), project("P2", "Cedar")},
         {{"Ann Cedar", "Harbor Street"}},
         {},
         {{"harbor", {"P1"}}, {"cedar", {"P2"}}, {"ann", {"P2"}}},
         {{"harbor", {"P1"}}}},
        {"a shared surname links to every project that has it",
         {project("P1", "Okafor Beach"), project("P2", "Okafor Lake")},
         {{"Ann Okafor", std::nullopt}},
         {},
         {{"okafor", {"P1", "P2"}}, {"beach", {"P1"}}, {"lake", {"P2"}}, {"ann", {"P1", "P2"}}},
         {{"beach", {"P1"}}, {"lake", {"P2"}}}},
        {"a company links like a contact, and an unlinked one adds nothing",
         {project("P1", "Harbor", "5 Elm St")},
         {},
         {{"Elm Builders", "5 Elm Street"}, {"Oak Works", "1 Oak Street"}},
         {{"harbor", {"P1"}}, {"5 elm st", {"P1"}}, {"elm st", {"P1"}}, {"5 elm", {"P1"}}, {"elm", {"P1"}},
          {"builders", {"P1"}}},
         {{"harbor", {"P1"}}}},
        {"a contact's address never enters the index, and its name is never everyday",
         {project("P1", "Harbor")},
         {{"Ann Harbor", "12 Spruce Lane"}},
         {},
         {{"harbor", {"P1"}}, {"ann", {"P1"}}},
         {}},
        {"a unit is no street, nor is a house name",
         {project("P1", "Okafor", "Flat 12, Rose Cottage, 200 Riverside Walk")},
         {{"Ann Flatley", "Flat 3, Mill Road"}},
         {},
         {{"okafor", {"P1"}}, {"200 riverside walk", {"P1"}}, {"riverside walk", {"P1"}}, {"200 riverside", {"P1"}}},
         {}},
        {"a later project with the same uuid replaces the earlier name's links",
         {project("P1", "Birch"), project("P1", "Cedar")},
         {{"Ann Birch", std::nullopt}, {"Bob Cedar", std::nullopt}},
         {},
         {{"birch", {"P1"}}, {"cedar", {"P1"}}, {"bob", {"P1"}}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vocabulary v = rebuilt(c.projects, c.contacts, c.companies);
        EXPECT_EQ(v.index, c.expected);
        EXPECT_EQ(v.everyday, c.everyday);
    }
}

TEST(Vocabulary, DisplayIsFirstWrittenForm)
{
    // BROOK from P1 is seen first, so it wins over Brook Cottage and McBrook; the street phrase
    // from "3 brook-side" keeps its lowercase and takes a space for the hyphen.
    const Vocabulary v = rebuilt({project("P1", "BROOK Annex"), project("P2", "Brook Cottage", "3 brook-side")},
                                 {{"Ann McBrook", std::nullopt}});
    EXPECT_EQ(v.display.value("brook"), "BROOK");
    EXPECT_EQ(v.display.value("annex"), "Annex");
    EXPECT_EQ(v.display.value("cottage"), "Cottage");
    EXPECT_EQ(v.display.value("3 brook side"), "3 brook side");
}

TEST(Vocabulary, EmptyIsWhatRebuildGives)
{
    Vocabulary v;
    v.rebuild();
    // Rebuilding empty lists leaves every derived map empty, exactly as a default-constructed
    // value has them.
    EXPECT_EQ(v, Vocabulary{});
}

TEST(Vocabulary, JsonRoundTrip)
{
    Vocabulary v = rebuilt({project("P1", "Smith Residence", "12 Brook Lane"), project("P2", "Harbor Loft")},
                           {{"Jane Smith", std::nullopt}}, {{"Brook Lane Builders", "40 Mill Road"}});
    v.syncedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 15), Qt::UTC);
    const QJsonObject json = toJson(v);
    // Written as ISO text in UTC with a Z suffix and seconds included.
    EXPECT_EQ(json.value("syncedAt").toString(), "2025-03-04T09:15:00Z");
    // An absent optional field is left out of the object rather than written as null; entry 1 is
    // P2, which has no address.
    EXPECT_FALSE(json.value("projects").toArray().at(1).toObject().contains("propertyAddress"));
    EXPECT_FALSE(json.value("contacts").toArray().at(0).toObject().contains("address"));
    EXPECT_FALSE(json.contains("index"));
    // The derived maps are not written, yet the decoded value equals v including its index, so
    // decoding rebuilds them.
    EXPECT_EQ(vocabularyFromJson(json), v);
    EXPECT_FALSE(toJson(Vocabulary{}).contains("syncedAt"));
}

TEST(Vocabulary, DecodesLeniently)
{
    // Missing arrays decode as empty lists and a missing syncedAt as absent.
    const auto v = vocabularyFromJson(parse(R"({"projects":[{"uuid":"P1","name":"Harbor Loft"}]})"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->projects, (QList<VocabProject>{project("P1", "Harbor Loft")}));
    EXPECT_TRUE(v->contacts.isEmpty());
    EXPECT_TRUE(v->companies.isEmpty());
    EXPECT_EQ(v->syncedAt, std::nullopt);
    EXPECT_EQ(v->index, (Index{{"harbor loft", {"P1"}}}));

    // A null array, a null syncedAt or a null optional field also reads as absent rather than as
    // an error.
    const auto nulls = vocabularyFromJson(parse(
        R"({"projects":null,"contacts":[{"name":"Ann","address":null}],"companies":null,"syncedAt":null})"));
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->contacts, (QList<VocabContact>{{"Ann", std::nullopt}}));
}

TEST(Vocabulary, RejectsMalformedJson)
{
    for (const char* json : {
             R"({"projects":[{"name":"No uuid"}]})",
             R"({"projects":[{"uuid":"P1"}]})",
             R"({"projects":[{"uuid":7,"name":"Harbor"}]})",
             R"({"projects":{"uuid":"P1","name":"Harbor"}})",
             R"({"contacts":[{"address":"1 Elm St"}]})",
             R"({"companies":[{"name":"Oak","address":5}]})",
             R"({"syncedAt":"yesterday"})",
         }) {
        SCOPED_TRACE(json);
        // One bad entry, or one field of the wrong type, gives nullopt for the whole vocabulary
        // rather than a partial result.
        EXPECT_EQ(vocabularyFromJson(parse(json)), std::nullopt);
    }
    EXPECT_EQ(vocabularyFromJson(QJsonValue(QJsonArray{})), std::nullopt);
}
