/*
 * Wraps the SQLite handle so that an object exists only with an opened, keyed and tested database.
 * The constructor goes through open, key and a trial read in that order, and closes the handle
 * itself on each failure, because a destructor does not run for an object whose constructor threw.
 * After that, Prepare, Execute and Fail turn result codes into SqliteError.
 */
#include "content/SqliteConnection.h"

#include <sqlite3.h>

#include "content/SqliteError.h"

namespace Ostrel {

SqliteConnection::SqliteConnection(const std::string& path, const std::string& key, Mode mode) {
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually sets the handle even when opening fails, and it must still be closed; it
        // is null when no memory was left, and then only the code can supply a text.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(rc, message + ": " + path);
    }
    // The key has to be set before the first read of a page. It is passed with its length, so it
    // need not end in a NUL.
    rc = sqlite3_key(db_, key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(rc, message);
    }
    // The key is only tried when a page is read: read the schema now so that a wrong key or a
    // damaged file fails here, cleanly, rather than in the middle of a query.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // A count yields one row, so SQLITE_ROW is the success here; folding it into SQLITE_OK
        // leaves one failure branch for both prepare and step.
        rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    }
    if (rc != SQLITE_OK) {
        // Copied first, because the text belongs to the connection and is gone after the close.
        std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(rc, message);
    }
    sqlite3_finalize(check);
}

SqliteConnection::~SqliteConnection() {
    if (db_) {
        // The v2 close tolerates statements that are not finalised yet: SQLite then frees the
        // connection when the last one is.
        sqlite3_close_v2(db_);
    }
}

sqlite3_stmt* SqliteConnection::Prepare(const char* sql) const {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Fail(rc, "prepare");
    }
    return stmt;
}

void SqliteConnection::Execute(const char* sql) const {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied and then released with sqlite3_free
        // before the throw.
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

void SqliteConnection::Fail(int code, const std::string& context) const {
    throw SqliteError(code, context + ": " + sqlite3_errmsg(db_));
}

} // namespace Ostrel
