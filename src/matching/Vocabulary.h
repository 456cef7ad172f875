#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// JSON convention: see MatcherRule.h (toJson / xFromJson, dates via daxo::iso).

namespace daxo {

// One project (a folder of the service).
struct VocabProject {
    QString uuid;
    QString name;
    std::optional<QString> propertyAddress;

    bool operator==(const VocabProject&) const = default;
};

struct VocabContact {
    QString name;
    std::optional<QString> address;

    bool operator==(const VocabContact&) const = default;
};

struct VocabCompany {
    QString name;
    std::optional<QString> address;

    bool operator==(const VocabCompany&) const = default;
};

// The synced projects, contacts and companies and the token index derived
// from them. Only rebuild() changes the derived maps; callers that edit the
// lists call it before handing the value on.
//
// A word can only make a match when it is distinctive: an everyday word of a
// project's name adds to a match but never makes one (words of contacts' and
// companies' names always can: a client's name in a title is a strong sign);
// a name made only of everyday words counts as the whole name; an address
// counts only as its street, named as a phrase.
struct Vocabulary {
    QList<VocabProject> projects;
    QList<VocabContact> contacts;
    QList<VocabCompany> companies;
    std::optional<QDateTime> syncedAt;

    // Derived by rebuild(), never stored. The index holds tokens and phrases
    // (lower-cased words joined by single spaces: a street, or a name made
    // only of everyday words).
    QHash<QString, QString> display;          // token or phrase -> first written form
    QHash<QString, QSet<QString>> index;      // token or phrase -> project uuids
    QHash<QString, QSet<QString>> everyday;   // token -> the projects it points to only as an everyday word
    QHash<QString, QString> namesByFolder;    // project uuid -> name

    void rebuild();
    std::optional<QString> projectName(const QString& uuid) const;

    bool operator==(const Vocabulary&) const = default;
};

QJsonObject toJson(const VocabProject& project);
QJsonObject toJson(const VocabContact& contact);
QJsonObject toJson(const VocabCompany& company);
// "syncedAt" is omitted when absent; the derived maps are never written.
QJsonObject toJson(const Vocabulary& vocabulary);

std::optional<VocabProject> vocabProjectFromJson(const QJsonValue& value);
std::optional<VocabContact> vocabContactFromJson(const QJsonValue& value);
std::optional<VocabCompany> vocabCompanyFromJson(const QJsonValue& value);
// Missing or null lists are empty; the result is already rebuilt.
std::optional<Vocabulary> vocabularyFromJson(const QJsonValue& value);

} // namespace daxo
