/*
 * Serves the ledger endpoints for devices, activity blocks and matcher rules; each handler first
 * resolves the caller through auth_.requireBearer, then reads and writes only that user's rows in
 * store_. Device registration and revocation share the revokedAt/revokedUs columns: revokeDevice
 * stamps them, and registration clears them only for a sign-in newer than the stamp. Block upload
 * runs in two passes: a shape pass that fails the whole request with 400, then a per-block
 * judgement inside one transaction that stores what passes and lists the rest with a reason. The
 * JSON helpers turn SELECT rows into wire objects, so their column lists and row indices must
 * change together.
 */
#include "Ledger.h"

#include "Auth.h"
#include "Crypto.h"
#include "Router.h"
#include "Store.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

namespace daxo::devservice {
namespace {

// Exceeding this fails the whole upload with 413 before any block is judged; 500 blocks are still
// accepted.
constexpr std::size_t maxBlocksPerRequest = 500;
// Unlike the request limit, too many terms rejects only that block, with reason too_many_terms.
constexpr std::size_t maxMatchedTerms = 10;
// The only appCategory values a block may carry; anything else rejects that block as
// unknown_category.
constexpr std::array<const char*, 8> categories{"design", "office", "email",      "browser",
                                               "meeting", "ai",     "site_visit", "other"};
constexpr std::array<const char*, 4> ruleKinds{"document", "domain", "path_prefix", "app"};

// Exact, case-sensitive match against a fixed list; the size is deduced, so both lists share this
// one helper.
template <std::size_t N>
bool isOneOf(const std::string& word, const std::array<const char*, N>& words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

// Oldest and furthest-ahead times a block may have, and its longest span:
// anything beyond is a broken clock or a forged block.
constexpr std::int64_t earliestBlockStart = 946684800; // 2000-01-01
// A block may span at most one day; with startedAt 1000, an endedAt of 87400 passes and 87401 is
// rejected as bad_interval.
constexpr std::int64_t maxBlockSeconds = 86400;
constexpr std::int64_t maxSecondsAhead = 86400;

// Kept in step with deviceJson's indices 0 to 5; reordering one without the other swaps fields in
// every device answer.
const char* const deviceColumns = "uuid, platform, name, appVersion, lastSeenAt, revokedAt";

// Null columns are left out of the object rather than sent as null, and the stored whole-second
// times go out as ISO text.
Json deviceJson(const SqlRow& row)
{
    Json device{{"uuid", row.text(0)}, {"platform", row.text(1)}, {"name", row.text(2)}};
    if (const auto version = row.optText(3))
        device["appVersion"] = *version;
    if (const auto seen = row.optInteger(4))
        device["lastSeenAt"] = formatIso(*seen);
    if (const auto revoked = row.optInteger(5))
        device["revokedAt"] = formatIso(*revoked);
    return device;
}

// Indices used by ruleJson: folderUuid is 3 and comes out between pattern and source.
const char* const ruleColumns = "uuid, kind, pattern, folderUuid, source, hitCount, updatedAt";

// hitCount and updatedAt are read as non-null integers, while folderUuid is optional and omitted
// when null.
Json ruleJson(const SqlRow& row)
{
    Json rule{{"uuid", row.text(0)},   {"kind", row.text(1)},     {"pattern", row.text(2)},
              {"source", row.text(4)}, {"hitCount", row.integer(5)}, {"updatedAt", formatIso(row.integer(6))}};
    if (const auto folder = row.optText(3))
        rule["folderUuid"] = *folder;
    return rule;
}

// One uploaded block after the shape pass: times are whole seconds from requireDate, and nothing
// here has been range-checked yet.
struct Block {
    std::string clientBlockId;
    std::int64_t startedAt = 0;
    std::int64_t endedAt = 0;
    std::string appName;
    std::string appCategory;
    std::string folderUuid;
    double confidence = 0;
    // Kept as JSON so it can be stored as its dump() text; readBlock has already checked that
    // every element is a string.
    Json matchedTerms;
    std::optional<std::string> documentBasename;
};

// Shape errors fail the whole request; judgement comes later, block by block.
Block readBlock(const Json& value, std::size_t index)
{
    // Prefix for field errors, so a missing endedAt in the third block reads "blocks[2].endedAt:
    // ...".
    const std::string where = "blocks[" + std::to_string(index) + "].";
    if (!value.is_object())
        badRequest("blocks[" + std::to_string(index) + "]: expected an object");
    Block block;
    block.clientBlockId = requireString(value, "clientBlockId", where);
    block.startedAt = requireDate(value, "startedAt", where);
    block.endedAt = requireDate(value, "endedAt", where);
    block.appName = requireString(value, "appName", where);
    block.appCategory = requireString(value, "appCategory", where);
    block.folderUuid = requireString(value, "folderUuid", where);
    block.confidence = requireNumber(value, "confidence", where);
    // Any non-string term fails the whole request here, while the count of terms is judged later
    // per block.
    block.matchedTerms = requireArray(value, "matchedTerms", where);
    for (const Json& term : block.matchedTerms)
        if (!term.is_string())
            badRequest(where + "matchedTerms: expected strings");
    block.documentBasename = optionalString(value, "documentBasename", where);
    return block;
}

} // namespace

// Shared with the seed loader so seeded and posted rules accept the same kinds.
bool isRuleKind(const std::string& word)
{
    return isOneOf(word, ruleKinds);
}

// Without a userId, the "? IS NULL" arm matches the device of any user; with one, only that user's
// device matches.
int revokeDevice(Store& store, const std::string& uuid, std::optional<std::int64_t> userId)
{
    // One reading feeds both columns, so revokedAt (seconds) and revokedUs (microseconds) describe
    // the same instant.
    const std::int64_t now = orderedMicros();
    // COALESCE keeps an earlier revocation's times, and the WHERE clause doesn't exclude revoked
    // rows, so repeating the revocation still matches the row without moving the times.
    return store.run("UPDATE devices SET revokedAt = COALESCE(revokedAt, ?), revokedUs = COALESCE(revokedUs, ?) "
                     "WHERE uuid = ? AND (? IS NULL OR userId = ?)",
                     {now / 1000000, now, uuid, nullable(userId), nullable(userId)});
}

Ledger::Ledger(Store& store, Auth& auth)
    : store_(store), auth_(auth)
{
}

void Ledger::addRoutes(Router& router)
{
    addDeviceRoutes(router);
    addBlockRoutes(router);
    addRuleRoutes(router);
}

void Ledger::addDeviceRoutes(Router& router)
{
    // Registration upserts on (userId, deviceKey); a new uuid is generated on every call but is
    // written only when the row is inserted, so an existing installation keeps its uuid.
    router.postJson("/ledger/devices/register/?", [this](const httplib::Request& req, const Json& body,
                                                         httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        const std::string platform = requireString(body, "platform");
        const std::string name = requireString(body, "name");
        const std::string appVersion = requireString(body, "appVersion");
        const std::string deviceKey = requireString(body, "deviceKey");
        // An empty key would collapse every keyless installation of the user into one device row.
        if (deviceKey.empty())
            badRequest("deviceKey: must not be empty");
        // A revoked installation comes back only through a sign-in made after
        // the revocation; the tokens it held before (or their refreshes) do not
        // lift it, or a stolen device could undo its own revocation.
        const auto known = store_.queryOne("SELECT revokedUs FROM devices WHERE userId = ? AND deviceKey = ? "
                                           "AND revokedAt IS NOT NULL",
                                           {user.id, deviceKey});
        // Refused unless the sign-in is strictly later: with revokedUs 5000000, signedInUs 5000000
        // gets 403 and 5000001 passes; a revoked row without revokedUs counts as INT64_MAX, so no
        // sign-in lifts it. When allowed, the upsert below clears both revocation columns.
        if (known && user.signedInUs <= known->optInteger(0).value_or(INT64_MAX))
            throw HttpError(403, "device_revoked", "this device was revoked; sign in again to register it");
        // The same installation keeps its uuid.
        store_.run("INSERT INTO devices (uuid, userId, deviceKey, platform, name, appVersion, lastSeenAt) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (userId, deviceKey) DO UPDATE SET "
                   "platform = excluded.platform, name = excluded.name, appVersion = excluded.appVersion, "
                   "lastSeenAt = excluded.lastSeenAt, revokedAt = NULL, revokedUs = NULL",
                   {crypto::newUuid(), user.id, deviceKey, platform, name, appVersion, nowSeconds()});
        // Read back by key because the uuid is either the new one or the kept one, and only the
        // stored row tells which.
        const auto row = store_.queryOne(std::string("SELECT ") + deviceColumns
                                             + " FROM devices WHERE userId = ? AND deviceKey = ?",
                                         {user.id, deviceKey});
        sendJson(res, deviceJson(*row));
    });

    // Revoked devices are listed too, marked by revokedAt; rowid order lists them in the order
    // they were first inserted.
    router.get("/ledger/devices/?", [this](const httplib::Request& req, httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        Json list = Json::array();
        for (const SqlRow& row : store_.query(std::string("SELECT ") + deviceColumns
                                                  + " FROM devices WHERE userId = ? ORDER BY rowid",
                                              {user.id}))
            list.push_back(deviceJson(row));
        sendJson(res, list);
    });

    // The uuid is scoped to the caller, so another account's device answers 404 just like a
    // missing one.
    router.del("/ledger/devices/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        // A device that is already revoked still matches, so deleting it again answers 204 instead
        // of 404.
        const int changed = revokeDevice(store_, req.matches[1].str(), user.id);
        if (changed == 0)
            throw HttpError(404, "not_found", "no such device");
        sendNoContent(res);
    });
}

void Ledger::addBlockRoutes(Router& router)
{
    // Answers 200 with counts even when every block is rejected; only shape errors, an unknown or
    // revoked device, or too many blocks fail the call.
    router.postJson("/ledger/activity-blocks/?", [this](const httplib::Request& req, const Json& body,
                                                        httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        const std::string deviceUuid = requireString(body, "deviceUuid");
        const Json& items = requireArray(body, "blocks");
        // Checked before parsing so an oversized batch is refused without reading each block.
        if (items.size() > maxBlocksPerRequest)
            throw HttpError(413, "too_many_blocks",
                            "at most " + std::to_string(maxBlocksPerRequest) + " blocks per request");
        std::vector<Block> blocks;
        blocks.reserve(items.size());
        // Every block is shape-checked before the device lookup, so a malformed body gets 400 even
        // for an unknown device.
        for (std::size_t i = 0; i < items.size(); ++i)
            blocks.push_back(readBlock(items[i], i));

        // Revoked devices are still found here, so they get 403 rather than 404.
        const auto device = store_.queryOne("SELECT revokedAt FROM devices WHERE uuid = ? AND userId = ?",
                                            {deviceUuid, user.id});
        if (!device)
            throw HttpError(404, "unknown_device", "deviceUuid: no such device of this account");
        // This route checks only revokedAt; revokedUs matters just to registration.
        if (!device->isNull(0))
            throw HttpError(403, "device_revoked", "this device was revoked");

        // The lastSeenAt update and every accepted block are written together at commit.
        Store::Transaction tx(store_);
        const std::int64_t now = nowSeconds();
        // Updated even when every block ends up rejected, since the device did make contact.
        store_.run("UPDATE devices SET lastSeenAt = ? WHERE uuid = ?", {now, deviceUuid});
        // One id sent twice cannot say which block is meant: neither is stored.
        std::map<std::string, int> uses;
        // Counted over the whole batch, so for ids a, a, b both copies of a are rejected and only
        // b is judged further.
        for (const Block& block : blocks)
            ++uses[block.clientBlockId];
        int accepted = 0;
        Json rejected = Json::array();
        // Checks run in a fixed order and only the first failure is reported; a block with an
        // unknown folder and a bad interval is reported as unknown_folder. The confidence test is
        // written negated so that NaN is rejected too.
        for (const Block& block : blocks) {
            const char* reason = nullptr;
            // The folder must belong to the caller; another account's folder uuid counts as
            // unknown.
            if (uses[block.clientBlockId] > 1)
                reason = "duplicate_block_id";
            else if (!store_.queryOne("SELECT 1 FROM folders WHERE userId = ? AND uuid = ?", {user.id, block.folderUuid}))
                reason = "unknown_folder";
            else if (block.endedAt <= block.startedAt || block.startedAt < earliestBlockStart
                     || block.endedAt - block.startedAt > maxBlockSeconds || block.endedAt > now + maxSecondsAhead)
                reason = "bad_interval";
            else if (!(block.confidence >= 0.0 && block.confidence <= 1.0))
                reason = "bad_confidence";
            else if (!isOneOf(block.appCategory, categories))
                reason = "unknown_category";
            else if (block.matchedTerms.size() > maxMatchedTerms)
                reason = "too_many_terms";
            // A rejected block skips the insert; the loop goes on with the rest.
            if (reason) {
                rejected.push_back(Json{{"clientBlockId", block.clientBlockId}, {"reason", reason}});
                continue;
            }
            // Upserts on (deviceUuid, clientBlockId): resending a block from the same device
            // replaces its fields and receivedAt instead of adding a row.
            store_.run(
                "INSERT INTO blocks (deviceUuid, clientBlockId, userId, startedAt, endedAt, appName, appCategory, "
                "folderUuid, confidence, matchedTerms, documentBasename, receivedAt) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (deviceUuid, clientBlockId) DO UPDATE SET "
                "startedAt = excluded.startedAt, endedAt = excluded.endedAt, appName = excluded.appName, "
                "appCategory = excluded.appCategory, folderUuid = excluded.folderUuid, "
                "confidence = excluded.confidence, matchedTerms = excluded.matchedTerms, "
                "documentBasename = excluded.documentBasename, receivedAt = excluded.receivedAt",
                {deviceUuid, block.clientBlockId, user.id, block.startedAt, block.endedAt, block.appName,
                 block.appCategory, block.folderUuid, block.confidence, block.matchedTerms.dump(),
                 nullable(block.documentBasename), now});
            // Counts resends that replaced a row, so accepted is not the number of new rows.
            ++accepted;
        }
        // Reached only if no statement threw.
        tx.commit();
        sendJson(res, Json{{"accepted", accepted}, {"rejected", rejected}});
    });
}

void Ledger::addRuleRoutes(Router& router)
{
    // Ordered by position, then by rowid for equal positions.
    router.get("/ledger/matcher-rules/?", [this](const httplib::Request& req, httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        Json list = Json::array();
        for (const SqlRow& row : store_.query(std::string("SELECT ") + ruleColumns
                                                  + " FROM rules WHERE userId = ? ORDER BY position, rowid",
                                              {user.id}))
            list.push_back(ruleJson(row));
        sendJson(res, list);
    });

    // Creates a rule with hitCount 0 and answers 201 with the row as stored.
    router.postJson("/ledger/matcher-rules/?", [this](const httplib::Request& req, const Json& body,
                                                      httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        const std::string kind = requireString(body, "kind");
        const std::string pattern = requireString(body, "pattern");
        const auto folderUuid = optionalString(body, "folderUuid");
        const std::string source = requireString(body, "source");
        // Body fields are read before any judgement, so a missing field is reported before an
        // unknown kind.
        if (!isRuleKind(kind))
            badRequest("kind: expected document, domain, path_prefix or app");
        // An empty pattern is refused here, but its content is not otherwise checked.
        if (pattern.empty())
            badRequest("pattern: must not be empty");
        // folderUuid is optional; when given it must be one of the caller's folders, otherwise
        // 422.
        if (folderUuid && !store_.queryOne("SELECT 1 FROM folders WHERE userId = ? AND uuid = ?", {user.id, *folderUuid}))
            throw HttpError(422, "unknown_folder", "folderUuid: no such project of this account");
        // The uuid is made here rather than read back, so the SELECT below finds the row by it.
        const std::string uuid = crypto::newUuid();
        // The new rule's position is one more than the largest position found in the rules table,
        // or 1 when the table is empty.
        store_.run("INSERT INTO rules (uuid, userId, kind, pattern, folderUuid, source, hitCount, updatedAt, position) "
                   "VALUES (?, ?, ?, ?, ?, ?, 0, ?, (SELECT COALESCE(MAX(position), 0) + 1 FROM rules))",
                   {uuid, user.id, kind, pattern, nullable(folderUuid), source, nowSeconds()});
        // The read-back gives the exact stored values, including the formatted updatedAt.
        const auto row = store_.queryOne(std::string("SELECT ") + ruleColumns + " FROM rules WHERE uuid = ?", {uuid});
        sendJson(res, ruleJson(*row), 201);
    });

    // Deletes the rule outright rather than marking it.
    router.del("/ledger/matcher-rules/([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        // Scoped to the caller, so another account's rule answers 404 just like a missing one.
        if (store_.run("DELETE FROM rules WHERE uuid = ? AND userId = ?", {req.matches[1].str(), user.id}) == 0)
            throw HttpError(404, "not_found", "no such rule");
        sendNoContent(res);
    });
}

} // namespace daxo::devservice
