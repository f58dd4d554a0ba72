// The board's database over SQLite or libpq.
#include "database.h"

#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unordered_map>

namespace Db {

// Runs the same SQL over SQLite or PostgreSQL behind one set of calls. open picks the database
// from the url and sets the connection up; run then prepares a statement at its first use, keeps
// it in this connection's maps under its SQL text, binds the parameters and copies the rows out as
// strings. script sends text without preparing it, which Transaction uses to begin, commit and
// roll back. Pool lends each connection to one holder at a time, since a Connection and its maps
// have no lock of their own.
struct Connection {
    Kind kind = Kind::sqlite;
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    // The statements prepared so far: SQLite's handles, PostgreSQL's names.
    std::unordered_map<std::string, sqlite3_stmt*> liteStatements;
    std::unordered_map<std::string, std::string> pgStatements;
};

// Statements are finalized first because sqlite3_close refuses to close a connection that still
// has some. A connection whose opening failed halfway ends here too.
void ConnectionDeleter::operator()(Connection* c) const {
    for (auto& [sql, statement] : c->liteStatements) sqlite3_finalize(statement);
    if (c->lite) sqlite3_close(c->lite);
    if (c->pg) PQfinish(c->pg);
    delete c;
}

bool isPostgres(std::string_view url) {
    return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

Param text(std::string_view value) {
    return {Param::Type::text, std::string(value)};
}

Param blob(std::string_view bytes) {
    return {Param::Type::blob, std::string(bytes)};
}

Param number(long long value) {
    return {Param::Type::integer, std::to_string(value)};
}

long long Result::number(size_t row, size_t column) const {
    const std::string& s = at(row, column);
    long long v = 0;
    // Text that does not start with a number leaves v at 0, so NULL, kept as "", reads as 0.
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

Kind kind(const Connection& c) {
    return c.kind;
}

namespace {

// --- SQLite ----------------------------------------------------------------------

constexpr int busyWaitMs = 10000;

Result liteError(sqlite3* db) {
    Result r;
    r.error = sqlite3_errmsg(db);
    return r;
}

sqlite3_stmt* litePrepared(Connection& c, std::string_view sql) {
    auto found = c.liteStatements.find(std::string(sql));
    if (found != c.liteStatements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(c.lite, sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    c.liteStatements.emplace(std::string(sql), statement);
    return statement;
}

// Parameter $k is bound wherever the statement names it, in any order.
bool liteBind(sqlite3_stmt* s, const std::vector<Param>& params) {
    for (size_t k = 0; k < params.size(); k++) {
        // Parameters count from 1 in the SQL and from 0 here: params[0] is bound as $1. Index 0
        // means the statement does not name the parameter, which is then passed over.
        int at = sqlite3_bind_parameter_index(s, ("$" + std::to_string(k + 1)).c_str());
        if (at == 0) continue;
        const Param& p = params[k];
        int status = SQLITE_OK;
        if (p.type == Param::Type::integer) {
            long long v = 0;
            std::from_chars(p.value.data(), p.value.data() + p.value.size(), v);
            status = sqlite3_bind_int64(s, at, v);
        } else if (p.type == Param::Type::blob) {
            status = sqlite3_bind_blob64(s, at, p.value.data(), p.value.size(), SQLITE_TRANSIENT);
        } else {
            status = sqlite3_bind_text64(s, at, p.value.data(), p.value.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
        }
        if (status != SQLITE_OK) return false;
    }
    return true;
}

std::vector<std::string> liteRow(sqlite3_stmt* s) {
    std::vector<std::string> row(static_cast<size_t>(sqlite3_column_count(s)));
    for (size_t i = 0; i < row.size(); i++) {
        int column = static_cast<int>(i);
        if (sqlite3_column_type(s, column) == SQLITE_NULL) continue;
        // Read as a blob, a whole number comes as its decimal text, 42 as "42". The length is
        // asked for after this call, as the conversion can change it.
        const void* bytes = sqlite3_column_blob(s, column);
        row[i].assign(static_cast<const char*>(bytes),
                      static_cast<size_t>(sqlite3_column_bytes(s, column)));
    }
    return row;
}

Result liteRun(Connection& c, std::string_view sql, const std::vector<Param>& params) {
    sqlite3_stmt* s = litePrepared(c, sql);
    if (!s) return liteError(c.lite);
    Result r;
    if (!liteBind(s, params)) {
        r = liteError(c.lite);
    } else {
        int status;
        while ((status = sqlite3_step(s)) == SQLITE_ROW) r.rows.push_back(liteRow(s));
        r.ok = status == SQLITE_DONE;
        if (!r.ok) r.error = sqlite3_errmsg(c.lite);
        r.changed = sqlite3_changes64(c.lite);
    }
    // The statement stays in the map for its next run, so it is rewound, which also ends its hold
    // on the database, and its parameters are dropped so that none carries over.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return r;
}

bool liteOpen(Connection& c, const std::string& path, std::string& why) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &c.lite, flags, nullptr) != SQLITE_OK) {
        why = c.lite ? sqlite3_errmsg(c.lite) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(c.lite, busyWaitMs);
    // WAL: readers never wait for the writer; NORMAL: a killed process loses
    // no committed transaction.
    Result wal = liteRun(c, "PRAGMA journal_mode=WAL", {});
    if (!wal.ok || wal.empty() || wal.at(0, 0) != "wal") {
        why = wal.ok ? "it cannot be put in WAL mode" : wal.error;
        return false;
    }
    return script(c, "PRAGMA synchronous=NORMAL", why);
}

// --- PostgreSQL --------------------------------------------------------------------

constexpr unsigned byteaType = 17;

void ignoreNotice(void*, const char*) {}

bool pgOpen(Connection& c, const std::string& url, std::string& why) {
    c.pg = PQconnectdb(url.c_str());
    if (PQstatus(c.pg) != CONNECTION_OK) {
        why = PQerrorMessage(c.pg);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        return false;
    }
    PQsetNoticeProcessor(c.pg, ignoreNotice, nullptr);
    return script(c, "SET statement_timeout = '30s'", why);
}

// A connection that broke is opened again; its prepared statements went with it.
void pgRecover(Connection& c) {
    // An ordinary SQL error leaves the connection up and its prepared statements usable. After a
    // break the names are forgotten, so that the next run prepares them again; the statement that
    // failed is not repeated.
    if (PQstatus(c.pg) == CONNECTION_OK) return;
    c.pgStatements.clear();
    PQreset(c.pg);
    if (PQstatus(c.pg) == CONNECTION_OK) PQsetNoticeProcessor(c.pg, ignoreNotice, nullptr);
}

Result pgFailure(Connection& c, PGresult* res) {
    Result r;
    // The message is copied before PQclear frees the result and before pgRecover can reset the
    // connection.
    r.error = res ? PQresultErrorMessage(res) : PQerrorMessage(c.pg);
    while (!r.error.empty() && r.error.back() == '\n') r.error.pop_back();
    if (res) PQclear(res);
    pgRecover(c);
    return r;
}

const std::string* pgPrepared(Connection& c, std::string_view sql, int params, Result& failure) {
    auto found = c.pgStatements.find(std::string(sql));
    if (found != c.pgStatements.end()) return &found->second;
    // The map's size gives an unused name: s0, then s1, and so on. Entries are removed only all
    // together, when the connection broke, and a failed prepare adds none.
    std::string name = "s" + std::to_string(c.pgStatements.size());
    PGresult* res = PQprepare(c.pg, name.c_str(), std::string(sql).c_str(), params, nullptr);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
        failure = pgFailure(c, res);
        return nullptr;
    }
    PQclear(res);
    return &c.pgStatements.emplace(std::string(sql), name).first->second;
}

std::string pgValue(PGresult* res, int row, int column) {
    if (PQgetisnull(res, row, column)) return {};
    const char* value = PQgetvalue(res, row, column);
    if (PQftype(res, column) != byteaType)
        return {value, static_cast<size_t>(PQgetlength(res, row, column))};
    size_t length = 0;
    // The value comes in escaped text form; libpq decodes it into a buffer of its own, which is
    // copied and then freed.
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
    std::string s(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return s;
}

Result pgRun(Connection& c, std::string_view sql, const std::vector<Param>& params) {
    Result r;
    int n = static_cast<int>(params.size());
    const std::string* name = pgPrepared(c, sql, n, r);
    if (!name) return r;
    std::vector<const char*> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    for (size_t k = 0; k < params.size(); k++) {
        // These point into params, which outlives the call. For text and numbers libpq reads up to
        // the terminating zero and ignores the length; a blob goes in binary format, 1, and needs
        // it.
        values[k] = params[k].value.data();
        lengths[k] = static_cast<int>(params[k].value.size());
        formats[k] = params[k].type == Param::Type::blob ? 1 : 0;
    }
    PGresult* res =
        PQexecPrepared(c.pg, name->c_str(), n, values.data(), lengths.data(), formats.data(), 0);
    ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) return pgFailure(c, res);
    r.ok = true;
    for (int row = 0; row < PQntuples(res); row++) {
        auto& values = r.rows.emplace_back(static_cast<size_t>(PQnfields(res)));
        for (int column = 0; column < PQnfields(res); column++)
            values[static_cast<size_t>(column)] = pgValue(res, row, column);
    }
    // After an UPDATE of three rows this is "3"; for a statement without a count it is "" and
    // changed stays 0. The text belongs to res, so it is read before PQclear.
    std::string_view changed = PQcmdTuples(res);
    std::from_chars(changed.data(), changed.data() + changed.size(), r.changed);
    PQclear(res);
    return r;
}

} // namespace

ConnectionPtr open(const std::string& url, std::string& why) {
    ConnectionPtr c(new Connection);
    c->kind = isPostgres(url) ? Kind::postgres : Kind::sqlite;
    bool opened = c->kind == Kind::postgres ? pgOpen(*c, url, why) : liteOpen(*c, url, why);
    if (!opened) return nullptr;
    return c;
}

Result run(Connection& c, std::string_view sql, const std::vector<Param>& params) {
    return c.kind == Kind::postgres ? pgRun(c, sql, params) : liteRun(c, sql, params);
}

// On a failure, what earlier statements did depends on the database: PostgreSQL runs the whole
// text as one transaction unless it holds transaction commands, while SQLite commits each
// statement by itself unless a transaction is open.
bool script(Connection& c, std::string_view sql, std::string& why) {
    std::string text(sql);
    if (c.kind == Kind::sqlite) {
        char* message = nullptr;
        if (sqlite3_exec(c.lite, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        why = message ? message : sqlite3_errmsg(c.lite);
        sqlite3_free(message);
        return false;
    }
    PGresult* res = PQexec(c.pg, text.c_str());
    ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(res);
        return true;
    }
    why = pgFailure(c, res).error;
    return false;
}

Transaction::Transaction(Connection& c) : connection(c) {
    std::string why;
    // The reason for a failure is dropped here, so ok() is how a caller learns that no transaction
    // began.
    begun = script(c, c.kind == Kind::sqlite ? "BEGIN IMMEDIATE" : "BEGIN", why);
}

Transaction::~Transaction() {
    std::string why;
    if (begun && !done) script(connection, "ROLLBACK", why);
}

bool Transaction::commit() {
    std::string why;
    done = true;
    return begun && script(connection, "COMMIT", why);
}

Pool::Pool(std::string url, int size) : url(std::move(url)), unopened(size) {}

Pool::~Pool() = default;

Pool::Lease::~Lease() {
    // A lease that was moved from, or whose open failed, holds null and gives nothing back.
    if (connection) pool.giveBack(std::move(connection));
}

// Idle, lent and unopened connections add up to the pool's size. With size 2, two borrowers at
// once open one each, and a third waits, without a time limit, until one is given back.
Pool::Lease Pool::borrow(std::string& why) {
    std::unique_lock<std::mutex> lock(mutex);
    returned.wait(lock, [&] { return !idle.empty() || unopened > 0; });
    if (!idle.empty()) {
        ConnectionPtr c = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(c));
    }
    // The slot is taken before the lock is released, so that a slow open neither blocks other
    // borrowers nor lets them go over the size.
    unopened--;
    lock.unlock();
    ConnectionPtr c = open(url, why);
    if (!c) {
        lock.lock();
        // The slot goes back, and one waiter is woken to try opening in its turn.
        unopened++;
        returned.notify_one();
    }
    return Lease(*this, std::move(c));
}

void Pool::giveBack(ConnectionPtr c) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        idle.push_back(std::move(c));
    }
    returned.notify_one();
}

} // namespace Db
