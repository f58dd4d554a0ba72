// The board's database: an SQLite file in WAL mode, or a PostgreSQL server
// through libpq. Both take the same statements, written with $1, $2 ...
// parameters and prepared once per connection; nothing from outside is ever
// part of a statement's text.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Db {

enum class Kind { sqlite, postgres };

// Whether a --db argument names a PostgreSQL server (postgresql://...) rather
// than an SQLite file.
bool isPostgres(std::string_view url);

// A parameter: text, bytes, or a whole number (kept as its decimal text).
struct Param {
    enum class Type { text, blob, integer } type = Type::text;
    std::string value;
};
Param text(std::string_view value);
Param blob(std::string_view bytes);
Param number(long long value);

struct Result {
    bool ok = false;
    std::string error;
    // Each column as text; a blob as its bytes, NULL as "".
    std::vector<std::vector<std::string>> rows;
    long long changed = 0; // the rows an INSERT, UPDATE or DELETE changed

    bool empty() const { return rows.empty(); }
    const std::string& at(size_t row, size_t column) const { return rows[row][column]; }
    long long number(size_t row, size_t column) const;
};

struct Connection;
struct ConnectionDeleter {
    void operator()(Connection* c) const;
};
using ConnectionPtr = std::unique_ptr<Connection, ConnectionDeleter>;

// Opens the database; null with why when it cannot be.
ConnectionPtr open(const std::string& url, std::string& why);
Kind kind(const Connection& c);

// One statement, prepared on its first use on this connection.
Result run(Connection& c, std::string_view sql, const std::vector<Param>& params = {});
// Several statements without parameters (the schema), as they are.
bool script(Connection& c, std::string_view sql, std::string& why);

// A transaction that rolls back unless committed. SQLite's takes the write
// lock at once, so that two writers never deadlock on an upgrade.
class Transaction {
  public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return begun; }
    bool commit();

  private:
    Connection& connection;
    bool begun = false, done = false;
};

// A fixed number of connections shared by threads: each borrows one for a
// request and gives it back. A connection is opened when first needed, and
// opened again when it broke.
class Pool {
  public:
    Pool(std::string url, int size);
    ~Pool();

    class Lease {
      public:
        Lease(Pool& pool, ConnectionPtr c) : pool(pool), connection(std::move(c)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Connection* get() const { return connection.get(); }
        explicit operator bool() const { return connection != nullptr; }
        Connection& operator*() const { return *connection; }

      private:
        Pool& pool;
        ConnectionPtr connection;
    };
    // A connection, or none (with why) when the database cannot be reached.
    Lease borrow(std::string& why);

  private:
    std::string url;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<ConnectionPtr> idle;
    int unopened;

    void giveBack(ConnectionPtr c);
};

} // namespace Db
