/*
 * Declares the records of the service's JSON documents. Each pairs toJson with a static fromJson
 * and a defaulted ==, so a record can be compared with itself after an encode and a decode. Most
 * fromJson bodies build the record in brace order, so the member order here is part of the
 * decoding.
 */
#pragma once

#include "backend/Lenient.h"
#include "matching/MatcherRule.h"
#include "sessions/ActivityBlock.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The JSON documents exchanged with the service. Each record encodes with
// toJson() (dates in the shared iso form, absent optionals left out) and
// decodes with fromJson() through the lenient decoder.
namespace daxo::wire {

struct TokenPair {
    QString access;
    // Absent when the service sends no refresh token or sends null.
    std::optional<QString> refresh;

    QJsonObject toJson() const;
    static TokenPair fromJson(const lenient::Value& value);
    bool operator==(const TokenPair&) const = default;
};

struct RegisterDeviceIn {
    QString platform;
    QString name;
    // Required in both directions here, though DeviceOut's appVersion is optional.
    QString appVersion;
    QString deviceKey;

    QJsonObject toJson() const;
    static RegisterDeviceIn fromJson(const lenient::Value& value);
    bool operator==(const RegisterDeviceIn&) const = default;
};

struct DeviceOut {
    QString uuid;
    QString platform;
    QString name;
    std::optional<QString> appVersion;
    // Both are absent when missing or null in the response, and left out of the JSON when absent.
    std::optional<QDateTime> lastSeenAt;
    std::optional<QDateTime> revokedAt;

    QJsonObject toJson() const;
    static DeviceOut fromJson(const lenient::Value& value);
    bool operator==(const DeviceOut&) const = default;
};

struct BlockIn {
    QString clientBlockId;
    QDateTime startedAt;
    QDateTime endedAt;
    QString appName;
    QString appCategory;
    QString folderUuid;
    // Zero only for a default-built block, since fromBlock and fromJson always set it.
    double confidence = 0;
    // At most 10 when built by fromBlock, while fromJson accepts any number.
    QStringList matchedTerms;
    std::optional<QString> documentBasename;

    // The block as sent: names cut to 255 characters, at most 10 terms of at
    // most 64 characters each; local bookkeeping fields stay behind.
    static BlockIn fromBlock(const ActivityBlock& block);

    QJsonObject toJson() const;
    static BlockIn fromJson(const lenient::Value& value);
    bool operator==(const BlockIn&) const = default;
};

struct IngestIn {
    QString deviceUuid;
    QList<BlockIn> blocks;

    QJsonObject toJson() const;
    static IngestIn fromJson(const lenient::Value& value);
    bool operator==(const IngestIn&) const = default;
};

struct IngestOut {
    struct Rejected {
        QString clientBlockId;
        QString reason;
        // Needed by IngestOut's defaulted ==, which compares the rejected list element by element.
        bool operator==(const Rejected&) const = default;
    };
    qint64 accepted = 0;
    QList<Rejected> rejected;

    QJsonObject toJson() const;
    static IngestOut fromJson(const lenient::Value& value);
    bool operator==(const IngestOut&) const = default;
};

struct RuleIn {
    // Document is only the default for a default-built RuleIn, since fromJson always sets the kind
    // from the wire.
    MatcherRule::Kind kind = MatcherRule::Kind::Document;
    QString pattern;
    std::optional<QString> folderUuid;
    QString source;

    QJsonObject toJson() const;
    static RuleIn fromJson(const lenient::Value& value);
    bool operator==(const RuleIn&) const = default;
};

struct FolderRow {
    QString uuid;
    QString name;
    std::optional<QString> propertyAddress;
    // Has three states: an absent value is left out of the JSON, and false is written as false.
    std::optional<bool> archived;
    std::optional<bool> isTemplate;

    QJsonObject toJson() const;
    static FolderRow fromJson(const lenient::Value& value);
    bool operator==(const FolderRow&) const = default;
};

struct FolderPage {
    QList<FolderRow> items;
    // Absent when the service omits the total.
    std::optional<qint64> count;

    QJsonObject toJson() const;
    static FolderPage fromJson(const lenient::Value& value);
    bool operator==(const FolderPage&) const = default;
};

struct ContactRow {
    QString uuid;
    std::optional<QString> name;
    std::optional<QString> address;
    std::optional<QString> addressLine1;

    QJsonObject toJson() const;
    static ContactRow fromJson(const lenient::Value& value);
    bool operator==(const ContactRow&) const = default;
};

struct CompanyRow {
    QString uuid;
    std::optional<QString> name;
    std::optional<QString> addressLine1;

    QJsonObject toJson() const;
    static CompanyRow fromJson(const lenient::Value& value);
    bool operator==(const CompanyRow&) const = default;
};

struct AppcastEntry {
    QString version;
    QString url;
    // Absent when the entry carries no notes, and written only when present.
    std::optional<QString> notes;

    QJsonObject toJson() const;
    static AppcastEntry fromJson(const lenient::Value& value);
    bool operator==(const AppcastEntry&) const = default;
};

// A rule as the service sends it: the rule's own JSON form, with the
// lenient reading of its dates.
MatcherRule matcherRuleFromWire(const lenient::Value& value);

} // namespace daxo::wire
