/*
 * Serves read-only JSON listings of a signed-in account's folders, contacts and companies, plus
 * the one published update-feed entry. Each listing handler authenticates through
 * Auth::requireBearer and reads limit and offset through pageOf. It then queries Store filtered by
 * the user's id and builds objects in which a null column is left out rather than sent as null.
 * Only the folder listing also reports a total count, and the feed route needs no sign-in.
 */
#include "Directory.h"

#include "Auth.h"
#include "Router.h"
#include "Store.h"

namespace daxo::devservice {
namespace {

constexpr int defaultLimit = 200;
constexpr int maxLimit = 1000;

struct Page {
    int limit;
    int offset;
};

Page pageOf(const httplib::Request& req)
{
    // limit defaults to 200 and offset to 0. A value that is not a whole number in 1..1000 for
    // limit, or in 0..1000000000 for offset, makes queryNumber answer 400.
    return Page{queryNumber(req, "limit", defaultLimit, 1, maxLimit), queryNumber(req, "offset", 0, 0, 1000000000)};
}

void putOptional(Json& object, const char* key, const std::optional<std::string>& value)
{
    // An absent value leaves the key out entirely, so clients never see these fields as null.
    if (value)
        object[key] = *value;
}

} // namespace

Directory::Directory(Store& store, Auth& auth)
    : store_(store), auth_(auth)
{
}

void Directory::addRoutes(Router& router)
{
    router.get("/ai/folders/?", [this](const httplib::Request& req, httplib::Response& res) {
        // Throws 401 when there is no signed-in user; otherwise every query below is limited to
        // this user's id.
        const User user = auth_.requireBearer(req);
        const Page page = pageOf(req);
        Json items = Json::array();
        // Sorting on uuid after position gives rows with equal positions a fixed order, so
        // consecutive pages neither repeat nor skip them.
        for (const SqlRow& row : store_.query(
                 "SELECT uuid, name, propertyAddress, archived, isTemplate FROM folders WHERE userId = ? "
                 "ORDER BY position, uuid LIMIT ? OFFSET ?",
                 {user.id, std::int64_t{page.limit}, std::int64_t{page.offset}})) {
            // archived and isTemplate are stored as integers and sent as booleans; any non-zero
            // value counts as true.
            Json folder{{"uuid", row.text(0)},
                        {"name", row.text(1)},
                        {"archived", row.integer(3) != 0},
                        {"isTemplate", row.integer(4) != 0}};
            putOptional(folder, "propertyAddress", row.optText(2));
            items.push_back(std::move(folder));
        }
        // The count is the user's whole folder total, independent of limit and offset, so a client
        // can tell whether more pages remain. COUNT(*) yields one row even when there are no
        // folders, giving 0.
        const auto total = store_.queryOne("SELECT COUNT(*) FROM folders WHERE userId = ?", {user.id});
        sendJson(res, Json{{"items", items}, {"count", total->integer(0)}});
    });

    router.get("/ai/crm/contacts/?", [this](const httplib::Request& req, httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        const Page page = pageOf(req);
        Json list = Json::array();
        // Unlike folders, contacts come back as a bare array with no total.
        for (const SqlRow& row : store_.query("SELECT uuid, name, address, addressLine1 FROM contacts WHERE userId = ? "
                                              "ORDER BY position, uuid LIMIT ? OFFSET ?",
                                              {user.id, std::int64_t{page.limit}, std::int64_t{page.offset}})) {
            Json contact{{"uuid", row.text(0)}};
            putOptional(contact, "name", row.optText(1));
            putOptional(contact, "address", row.optText(2));
            putOptional(contact, "addressLine1", row.optText(3));
            list.push_back(std::move(contact));
        }
        sendJson(res, list);
    });

    router.get("/ai/crm/companies/?", [this](const httplib::Request& req, httplib::Response& res) {
        const User user = auth_.requireBearer(req);
        const Page page = pageOf(req);
        Json list = Json::array();
        for (const SqlRow& row : store_.query("SELECT uuid, name, addressLine1 FROM companies WHERE userId = ? "
                                              "ORDER BY position, uuid LIMIT ? OFFSET ?",
                                              {user.id, std::int64_t{page.limit}, std::int64_t{page.offset}})) {
            Json company{{"uuid", row.text(0)}};
            putOptional(company, "name", row.optText(1));
            putOptional(company, "addressLine1", row.optText(2));
            list.push_back(std::move(company));
        }
        sendJson(res, list);
    });

    router.get("/download/daxo-activity-appcast.json", [this](const httplib::Request&, httplib::Response& res) {
        // The feed is the single row with id 1, and this route asks for no bearer token.
        const auto row = store_.queryOne("SELECT version, url, notes FROM appcast WHERE id = 1");
        if (!row)
            throw HttpError(404, "not_found", "no update feed published");
        Json entry{{"version", row->text(0)}, {"url", row->text(1)}};
        putOptional(entry, "notes", row->optText(2));
        sendJson(res, entry);
    });
}

} // namespace daxo::devservice
