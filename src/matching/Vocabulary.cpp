#include "matching/Vocabulary.h"

#include "common/Iso.h"
#include "matching/Characters.h"
#include "matching/Tokenizer.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace daxo {

namespace {

using TokenSets = QHash<QString, QSet<QString>>;

// Records the first written form of each token: the first raw word of text
// that lower-cases to it, or the token itself. Each word is lower-cased once,
// so a long name costs no more than its length.
void addDisplayForms(QHash<QString, QString>& display, const QString& text, const QStringList& tokens)
{
    const bool allKnown = std::all_of(tokens.cbegin(), tokens.cend(),
                                      [&](const QString& token) { return display.contains(token); });
    if (allKnown)
        return;
    QHash<QString, QString> firstForm;
    for (const QString& word : Tokenizer::splitWords(text)) {
        const QString lowered = characters::lowered(word);
        if (!firstForm.contains(lowered))
            firstForm.insert(lowered, word);
    }
    for (const QString& token : tokens) {
        if (!display.contains(token))
            display.insert(token, firstForm.value(token, token));
    }
}

QSet<QString> toSet(const QStringList& tokens) { return QSet<QString>(tokens.begin(), tokens.end()); }

// token -> the uuids whose set holds it
TokenSets owners(const TokenSets& tokensByFolder)
{
    TokenSets result;
    for (auto it = tokensByFolder.cbegin(); it != tokensByFolder.cend(); ++it)
        for (const QString& token : it.value())
            result[token].insert(it.key());
    return result;
}

void addOwners(QSet<QString>& linked, const TokenSets& ownersByToken, const QStringList& tokens)
{
    for (const QString& token : tokens) {
        const auto it = ownersByToken.constFind(token);
        if (it != ownersByToken.cend())
            linked.unite(it.value());
    }
}

} // namespace

void Vocabulary::rebuild()
{
    display.clear();
    index.clear();
    namesByFolder.clear();
    TokenSets nameTokens;
    TokenSets addressTokens;

    auto addAll = [this](const QString& text, const QSet<QString>& folders, const QStringList& tokens) {
        for (const QString& token : tokens) {
            QSet<QString>& set = index[token];
            for (const QString& folder : folders)
                set.insert(folder);
        }
        addDisplayForms(display, text, tokens);
    };

    for (const VocabProject& project : std::as_const(projects)) {
        namesByFolder.insert(project.uuid, project.name);
        const QSet<QString> folder{project.uuid};
        const QStringList names = Tokenizer::tokenize(project.name);
        addAll(project.name, folder, names);
        nameTokens.insert(project.uuid, toSet(names));
        QStringList streets;
        if (project.propertyAddress && !project.propertyAddress->isEmpty()) {
            streets = Tokenizer::tokenizeStreet(*project.propertyAddress);
            addAll(*project.propertyAddress, folder, streets);
        }
        addressTokens.insert(project.uuid, toSet(streets));
    }

    // A contact or company belongs to every project it shares a name token
    // with, or a street token with the project's address. Only its name is
    // indexed; the address serves the link alone.
    const TokenSets nameOwners = owners(nameTokens);
    const TokenSets addressOwners = owners(addressTokens);
    auto link = [&](const QString& name, const std::optional<QString>& address) {
        const QStringList names = Tokenizer::tokenize(name);
        if (names.isEmpty())
            return;
        QSet<QString> linked;
        addOwners(linked, nameOwners, names);
        if (address)
            addOwners(linked, addressOwners, Tokenizer::tokenizeStreet(*address));
        if (!linked.isEmpty())
            addAll(name, linked, names);
    };
    for (const VocabContact& contact : std::as_const(contacts))
        link(contact.name, contact.address);
    for (const VocabCompany& company : std::as_const(companies))
        link(company.name, company.address);
}

std::optional<QString> Vocabulary::projectName(const QString& uuid) const
{
    const auto it = namesByFolder.constFind(uuid);
    if (it == namesByFolder.cend())
        return std::nullopt;
    return it.value();
}

// ---- JSON ----

namespace {

void insertIfPresent(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

// A required string member; absent when missing or not a string.
std::optional<QString> requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue v = object.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// An optional string member: missing or null is absent; another type fails.
bool optionalString(const QJsonObject& object, const QString& key, std::optional<QString>& out)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

template <typename Party>
QJsonObject partyToJson(const Party& party)
{
    QJsonObject o{{u"name"_s, party.name}};
    insertIfPresent(o, u"address"_s, party.address);
    return o;
}

template <typename Party>
std::optional<Party> partyFromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const auto name = requiredString(o, u"name"_s);
    Party party;
    if (!value.isObject() || !name || !optionalString(o, u"address"_s, party.address))
        return std::nullopt;
    party.name = *name;
    return party;
}

template <typename T>
QJsonArray arrayToJson(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(toJson(item));
    return array;
}

// Missing or null is an empty list; anything malformed fails.
template <typename T, typename Decode>
bool listFromJson(const QJsonObject& object, const QString& key, Decode decode, QList<T>& out)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    for (const QJsonValue& item : array) {
        std::optional<T> decoded = decode(item);
        if (!decoded)
            return false;
        out.append(std::move(*decoded));
    }
    return true;
}

} // namespace

QJsonObject toJson(const VocabProject& project)
{
    QJsonObject o{{u"uuid"_s, project.uuid}, {u"name"_s, project.name}};
    insertIfPresent(o, u"propertyAddress"_s, project.propertyAddress);
    return o;
}

QJsonObject toJson(const VocabContact& contact) { return partyToJson(contact); }
QJsonObject toJson(const VocabCompany& company) { return partyToJson(company); }

QJsonObject toJson(const Vocabulary& vocabulary)
{
    QJsonObject o{{u"projects"_s, arrayToJson(vocabulary.projects)},
                  {u"contacts"_s, arrayToJson(vocabulary.contacts)},
                  {u"companies"_s, arrayToJson(vocabulary.companies)}};
    if (vocabulary.syncedAt)
        o.insert(u"syncedAt"_s, iso::format(*vocabulary.syncedAt));
    return o;
}

std::optional<VocabProject> vocabProjectFromJson(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    const auto uuid = requiredString(o, u"uuid"_s);
    const auto name = requiredString(o, u"name"_s);
    VocabProject project;
    if (!value.isObject() || !uuid || !name || !optionalString(o, u"propertyAddress"_s, project.propertyAddress))
        return std::nullopt;
    project.uuid = *uuid;
    project.name = *name;
    return project;
}

std::optional<VocabContact> vocabContactFromJson(const QJsonValue& value)
{
    return partyFromJson<VocabContact>(value);
}

std::optional<VocabCompany> vocabCompanyFromJson(const QJsonValue& value)
{
    return partyFromJson<VocabCompany>(value);
}

std::optional<Vocabulary> vocabularyFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Vocabulary v;
    if (!listFromJson(o, u"projects"_s, vocabProjectFromJson, v.projects)
        || !listFromJson(o, u"contacts"_s, vocabContactFromJson, v.contacts)
        || !listFromJson(o, u"companies"_s, vocabCompanyFromJson, v.companies))
        return std::nullopt;
    std::optional<QString> syncedAt;
    if (!optionalString(o, u"syncedAt"_s, syncedAt))
        return std::nullopt;
    if (syncedAt) {
        v.syncedAt = iso::parse(*syncedAt);
        if (!v.syncedAt)
            return std::nullopt;
    }
    v.rebuild();
    return v;
}

} // namespace daxo
