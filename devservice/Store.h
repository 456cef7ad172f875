#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace daxo::devservice {

// One SQL value; every statement binds its parameters, never splices them.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct SqlRow {
    std::vector<SqlValue> values;

    bool isNull(std::size_t i) const { return std::holds_alternative<std::nullptr_t>(values.at(i)); }
    std::string text(std::size_t i) const;
    std::optional<std::string> optText(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
    std::optional<std::int64_t> optInteger(std::size_t i) const;
    double real(std::size_t i) const;
};

SqlValue nullable(const std::optional<std::string>& value);
SqlValue nullable(const std::optional<std::int64_t>& value);

// The service's database: one connection, shared by the request threads under
// one lock. A path of ":memory:" keeps everything in memory.
class Store {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::vector<SqlRow> query(const std::string& sql, std::initializer_list<SqlValue> params = {});
    std::optional<SqlRow> queryOne(const std::string& sql, std::initializer_list<SqlValue> params = {});
    // Runs a statement and returns the number of changed rows.
    int run(const std::string& sql, std::initializer_list<SqlValue> params = {});

    // Held by each request for the whole of its database work.
    std::recursive_mutex& mutex() { return mutex_; }

    // BEGIN on construction; COMMIT on commit(), ROLLBACK when destroyed before.
    class Transaction {
    public:
        explicit Transaction(Store& store);
        ~Transaction();
        void commit();

    private:
        Store& store_;
        std::lock_guard<std::recursive_mutex> lock_;
        bool done_ = false;
    };

private:
    void exec(const std::string& sql);
    bool hasColumn(const std::string& table, const std::string& column);
    void migrate();

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

} // namespace daxo::devservice
