/*
 * Loads a JSON seed file into the store at startup: each user entry is created or found by
 * normalized email, marked verified, and given folders, contacts, companies and rules, plus an
 * optional single appcast row. Everything runs in one transaction committed only after the last
 * entry passes; the field readers throw HttpError, which loadSeed rewraps as a runtime_error
 * naming the file.
 */
#include "Seed.h"

#include "Auth.h"
#include "Http.h"
#include "Ledger.h"
#include "Store.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace daxo::devservice {
namespace {

// Absent and null both read as false; any other non-boolean is an error.
bool optionalBool(const Json& object, const char* key, const std::string& where)
{
    const auto it = object.find(key);
    // Null is treated like a missing key, so the seed can write null for any optional flag.
    if (it == object.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        badRequest(where + key + ": expected true or false");
    return it->get<bool>();
}

// Absent or null gives an empty array, so callers can loop without checking.
const Json& optionalArray(const Json& object, const char* key, const std::string& where)
{
    // Static so the returned reference still points to a live value after the call returns.
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return empty;
    if (!it->is_array())
        badRequest(where + key + ": expected an array");
    return *it;
}

// Builds the error prefix for one element, such as "users[1].folders[0].", after checking the
// element is an object.
std::string itemPrefix(const std::string& where, const char* key, std::size_t i, const Json& item)
{
    const std::string prefix = where + key + "[" + std::to_string(i) + "]";
    if (!item.is_object())
        badRequest(prefix + ": expected an object");
    return prefix + ".";
}

// Users are looked up by normalized email, so entries differing only in case or spacing end up on
// one account, and marking verified lets seeded accounts sign in without confirming.
void loadUser(Store& store, Auth& auth, const Json& entry, const std::string& where)
{
    // The user is created or found before any of their items are read, so a bad item fails the
    // load after the user already exists in the open transaction.
    const User user = auth.userForEmail(Auth::normalizeEmail(requireString(entry, "email", where)));
    auth.markVerified(user.id);

    // The array index becomes position, so the seed's order is the stored order; reloading updates
    // existing folders in place by (userId, uuid).
    const Json& folders = optionalArray(entry, "folders", where);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string at = itemPrefix(where, "folders", i, folders[i]);
        // Absent flags are stored as 0 through optionalBool.
        store.run("INSERT INTO folders (userId, uuid, name, propertyAddress, archived, isTemplate, position) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (userId, uuid) DO UPDATE SET name = excluded.name, "
                  "propertyAddress = excluded.propertyAddress, archived = excluded.archived, "
                  "isTemplate = excluded.isTemplate, position = excluded.position",
                  {user.id, requireString(folders[i], "uuid", at), requireString(folders[i], "name", at),
                   nullable(optionalString(folders[i], "propertyAddress", at)),
                   std::int64_t{optionalBool(folders[i], "archived", at)},
                   std::int64_t{optionalBool(folders[i], "isTemplate", at)}, std::int64_t(i)});
    }

    // Contacts and companies follow the folder pattern: upserted by (userId, uuid) with their
    // index as position and optional text stored as null.
    const Json& contacts = optionalArray(entry, "contacts", where);
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const std::string at = itemPrefix(where, "contacts", i, contacts[i]);
        store.run("INSERT INTO contacts (userId, uuid, name, address, addressLine1, position) "
                  "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (userId, uuid) DO UPDATE SET name = excluded.name, "
                  "address = excluded.address, addressLine1 = excluded.addressLine1, position = excluded.position",
                  {user.id, requireString(contacts[i], "uuid", at), nullable(optionalString(contacts[i], "name", at)),
                   nullable(optionalString(contacts[i], "address", at)),
                   nullable(optionalString(contacts[i], "addressLine1", at)), std::int64_t(i)});
    }

    const Json& companies = optionalArray(entry, "companies", where);
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const std::string at = itemPrefix(where, "companies", i, companies[i]);
        store.run("INSERT INTO companies (userId, uuid, name, addressLine1, position) VALUES (?, ?, ?, ?, ?) "
                  "ON CONFLICT (userId, uuid) DO UPDATE SET name = excluded.name, "
                  "addressLine1 = excluded.addressLine1, position = excluded.position",
                  {user.id, requireString(companies[i], "uuid", at),
                   nullable(optionalString(companies[i], "name", at)),
                   nullable(optionalString(companies[i], "addressLine1", at)), std::int64_t(i)});
    }

    // Rules are only inserted, never updated: a uuid already present keeps its stored fields,
    // including hitCount, when the seed is loaded again.
    const Json& rules = optionalArray(entry, "rules", where);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const std::string at = itemPrefix(where, "rules", i, rules[i]);
        if (!isRuleKind(requireString(rules[i], "kind", at)))
            badRequest(at + "kind: expected document, domain, path_prefix or app");
        // A missing hitCount defaults to 0; a non-integer such as 2.5 or "3" is refused.
        const auto hits = rules[i].value("hitCount", Json(0));
        if (!hits.is_number_integer())
            badRequest(at + "hitCount: expected a whole number");
        // source defaults to "review" when absent, and updatedAt is the load time, not a seed
        // value.
        store.run("INSERT INTO rules (uuid, userId, kind, pattern, folderUuid, source, hitCount, updatedAt, position) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uuid) DO NOTHING",
                  {requireString(rules[i], "uuid", at), user.id, requireString(rules[i], "kind", at),
                   requireString(rules[i], "pattern", at), nullable(optionalString(rules[i], "folderUuid", at)),
                   optionalString(rules[i], "source", at).value_or("review"), hits.get<std::int64_t>(),
                   nowSeconds(), std::int64_t(i)});
    }
}

} // namespace

// Throws std::runtime_error for an unreadable file, invalid JSON, or any field error, each message
// naming the path.
void loadSeed(Store& store, Auth& auth, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read seed file " + path);
    std::ostringstream text;
    text << file.rdbuf();
    // Parsing without exceptions yields a discarded value on bad JSON, turned into the message
    // below.
    const Json seed = Json::parse(text.str(), nullptr, false);
    if (seed.is_discarded() || !seed.is_object())
        throw std::runtime_error("seed file " + path + " is not a JSON object");

    // Only HttpError from the field readers is rewrapped; other exceptions pass through unchanged.
    try {
        Store::Transaction tx(store);
        const Json& users = optionalArray(seed, "users", "");
        for (std::size_t i = 0; i < users.size(); ++i)
            loadUser(store, auth, users[i], itemPrefix("", "users", i, users[i]));
        // Absent or null skips the appcast; it is always written as the single row with id 1,
        // replacing the previous values.
        if (const auto it = seed.find("appcast"); it != seed.end() && !it->is_null()) {
            if (!it->is_object())
                badRequest("appcast: expected an object");
            store.run("INSERT INTO appcast (id, version, url, notes) VALUES (1, ?, ?, ?) ON CONFLICT (id) DO UPDATE "
                      "SET version = excluded.version, url = excluded.url, notes = excluded.notes",
                      {requireString(*it, "version", "appcast."), requireString(*it, "url", "appcast."),
                       nullable(optionalString(*it, "notes", "appcast."))});
        }
        tx.commit();
    } catch (const HttpError& e) {
        // The error text already holds the field path, such as "users[0].email: ...".
        throw std::runtime_error("seed file " + path + ": " + e.what());
    }
}

} // namespace daxo::devservice
