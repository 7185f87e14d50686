#pragma once
// One open SQLCipher connection, shared by the service and the queries it hands out, so a lazy
// query stays valid until it is done even when the service closed its side. Private to content.
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Ostrel {

class SqliteConnection {
public:
    enum class Mode { ReadWriteCreate, ReadOnly };

    // Opens, keys and checks that the key opens the database; throws SqliteError.
    SqliteConnection(const std::string& path, const std::string& key, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }
    // A prepared statement; the caller finalises it. Throws SqliteError.
    sqlite3_stmt* Prepare(const char* sql) const;
    // Runs SQL that takes no parameters and returns no rows. Throws SqliteError.
    void Execute(const char* sql) const;
    // Throws SqliteError with the connection's message for `code`.
    [[noreturn]] void Fail(int code, const std::string& context) const;

private:
    sqlite3* db_ = nullptr;
};

} // namespace Ostrel
