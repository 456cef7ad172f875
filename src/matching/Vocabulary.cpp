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

bool isEverydayWord(const QString& token) { return Tokenizer::commonWords().contains(token); }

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
    everyday.clear();
    namesByFolder.clear();
    TokenSets nameTokens;
    TokenSets addressTokens;

    // A key that can make a match wins over the same key as an everyday word.
    auto point = [this](const QString& key, const QString& folder, bool isEveryday) {
        QSet<QString>& folders = index[key];
        if (isEveryday) {
            if (!folders.contains(folder))
                everyday[key].insert(folder);
        } else if (const auto it = everyday.find(key); it != everyday.end()) {
            it->remove(folder);
            if (it->isEmpty())
                everyday.erase(it);
        }
        folders.insert(folder);
    };
    // written: raw words joined by single spaces.
    auto addPhrase = [&](const QString& written, const QString& folder) {
        const QString key = Tokenizer::lowercaseWords(written).join(u' ');
        point(key, folder, false);
        if (!display.contains(key))
            display.insert(key, written);
    };

    for (const VocabProject& project : std::as_const(projects)) {
        namesByFolder.insert(project.uuid, project.name);
        const QStringList names = Tokenizer::tokenize(project.name);
        nameTokens.insert(project.uuid, toSet(names));
        const bool allEveryday = !names.isEmpty() && std::all_of(names.cbegin(), names.cend(), isEverydayWord);
        const QStringList nameWords = allEveryday ? Tokenizer::splitWords(project.name) : QStringList();
        if (nameWords.size() > 1) {
            addPhrase(nameWords.join(u' '), project.uuid);
        } else {
            for (const QString& token : names)
                point(token, project.uuid, isEverydayWord(token));
            addDisplayForms(display, project.name, names);
        }
        QStringList streets;
        if (project.propertyAddress && !project.propertyAddress->isEmpty()) {
            streets = Tokenizer::tokenizeStreet(*project.propertyAddress);
            for (const QString& phrase : Tokenizer::streetPhrases(*project.propertyAddress))
                addPhrase(phrase, project.uuid);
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
        if (linked.isEmpty())
            return;
        for (const QString& token : names)
            for (const QString& folder : std::as_const(linked))
                point(token, folder, false);
        addDisplayForms(display, name, names);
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
