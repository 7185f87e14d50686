/*
 * Reads and writes the index through one shared connection that is opened in the constructor. Each
 * operation first passes through Connection(), which throws once Close has dropped the pointer,
 * then prepares a statement, binds its values, steps it and lets the Statement guard finalise it.
 * Queries from GetResTables share ownership of the connection, so they outlive Close. CreateDB has
 * to run on a new file before rows are inserted, and bulk inserts belong inside RunInTransaction.
 */
#include "content/SqliteService.h"

#include <sqlite3.h>

#include "content/DataFolder.h"
#include "content/SqliteConnection.h"
#include "content/SqliteError.h"
#include "engine/core/Log.h"

namespace Ostrel {

namespace {

// Finalises the statement on every way out.
struct Statement {
    sqlite3_stmt* stmt;
    // On a failure this runs during unwinding, after Fail has already copied the connection's
    // message into the exception.
    ~Statement() { sqlite3_finalize(stmt); }
};

void BindText(const SqliteConnection& c, sqlite3_stmt* stmt, int index, const std::string& value) {
    const int rc =
        sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        c.Fail(rc, "bind");
    }
}

} // namespace

SqliteService::SqliteService(const std::string& DatabaseName, const std::string& passwd,
                             const std::string& setDbPath, OpenMode mode) {
    // DataPath() and the name are joined without a separator, so the folder text has to end with
    // one.
    path_ = setDbPath.empty() ? Brimwork::DataFolder::DataPath() + DatabaseName : setDbPath;
    _connection = std::make_shared<const SqliteConnection>(path_, passwd,
                                                           mode == OpenMode::ReadOnly
                                                               ? SqliteConnection::Mode::ReadOnly
                                                               : SqliteConnection::Mode::ReadWriteCreate);
    engine::Log::Info("Final PATH: " + path_);
}

SqliteService::~SqliteService() = default;

const SqliteConnection& SqliteService::Connection() const {
    if (!_connection) {
        throw SqliteError(SQLITE_MISUSE, "database is closed: " + path_);
    }
    return *_connection;
}

ResTableQuery SqliteService::GetResTables() const {
    // Called only for its check: a closed service throws here instead of handing out a query over
    // a null connection.
    Connection();
    return ResTableQuery(_connection);
}

void SqliteService::Close() {
    _connection.reset();
}

void SqliteService::CreateDB() {
    const SqliteConnection& c = Connection();
    // IF NOT EXISTS makes a second call harmless to existing rows, but it also leaves a table with
    // other columns unchanged.
    c.Execute("CREATE TABLE IF NOT EXISTS \"ResTable\" (\"Id\" integer primary key autoincrement not null, "
              "\"Name\" text, \"Md5\" text, \"Url\" text, \"UnpackUrl\" text, \"Size\" bigint)");
    c.Execute("CREATE TABLE IF NOT EXISTS \"ResInfo\" (\"Name\" text primary key not null, \"Value\" text)");
}

int64_t SqliteService::CreateRes(const std::string& name, int64_t size, const std::string& url,
                                 const std::string& unpackUrl, const std::string& md5) {
    const SqliteConnection& c = Connection();
    Statement s{c.Prepare("INSERT INTO \"ResTable\" (\"Name\", \"Md5\", \"Url\", \"UnpackUrl\", \"Size\") "
                          "VALUES (?1, ?2, ?3, ?4, ?5)")};
    // The bind order follows the numbers in the SQL, where Md5 comes second, not the order of this
    // method's parameters.
    BindText(c, s.stmt, 1, name);
    BindText(c, s.stmt, 2, md5);
    BindText(c, s.stmt, 3, url);
    BindText(c, s.stmt, 4, unpackUrl);
    if (int rc = sqlite3_bind_int64(s.stmt, 5, size); rc != SQLITE_OK) {
        c.Fail(rc, "bind");
    }
    if (int rc = sqlite3_step(s.stmt); rc != SQLITE_DONE) {
        c.Fail(rc, "insert ResTable");
    }
    // Id is an integer primary key and so is the rowid itself. The value is kept per connection,
    // so it has to be read before another insert on it.
    return sqlite3_last_insert_rowid(c.handle());
}

void SqliteService::UpdateResInfo(const std::string& name, const std::string& value) {
    const SqliteConnection& c = Connection();
    // Name is the primary key, so writing a name again replaces its row instead of adding a second
    // one.
    Statement s{c.Prepare("INSERT OR REPLACE INTO \"ResInfo\" (\"Name\", \"Value\") VALUES (?1, ?2)")};
    BindText(c, s.stmt, 1, name);
    BindText(c, s.stmt, 2, value);
    if (int rc = sqlite3_step(s.stmt); rc != SQLITE_DONE) {
        c.Fail(rc, "insert ResInfo");
    }
}

std::optional<ResInfo> SqliteService::GetResInfo(const std::string& name) const {
    const SqliteConnection& c = Connection();
    Statement s{c.Prepare("SELECT \"Name\", \"Value\" FROM \"ResInfo\" WHERE \"Name\" = ?1 LIMIT 1")};
    BindText(c, s.stmt, 1, name);
    const int rc = sqlite3_step(s.stmt);
    // SQLITE_DONE on the first step means no row matched, which is an ordinary answer and not an
    // error.
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        c.Fail(rc, "read ResInfo");
    }
    auto text = [&](int column) {
        const unsigned char* t = sqlite3_column_text(s.stmt, column);
        // The pointer is null for an SQL NULL, which becomes the empty string. The text is copied
        // because SQLite frees it when the statement is finalised.
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(s.stmt, column)))
                 : std::string();
    };
    return ResInfo{text(0), text(1)};
}

void SqliteService::RunInTransaction(const std::function<void()>& work) {
    const SqliteConnection& c = Connection();
    // SQLite refuses BEGIN inside an open transaction, so calls must not be nested. The work must
    // not call Close either, since the reference above would then outlive its connection.
    c.Execute("BEGIN");
    try {
        work();
    } catch (...) {
        try {
            c.Execute("ROLLBACK");
        } catch (...) {
            // The original failure is the one worth reporting.
        }
        // Rethrows the exception that work raised, even when the rollback failed too.
        throw;
    }
    c.Execute("COMMIT");
}

} // namespace Ostrel
