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

    // The key an existing keyed file is opened with. SQLCipher derives the page key from the key
    // text and the file's salt (its first 16 bytes) with PBKDF2, 64 000 rounds, on every open; the
    // index is opened several times a start, so the derived key is computed here once per key and
    // salt and handed over raw ("x'...'"), which SQLCipher takes as it is. A file too short to hold
    // a salt, or a key that is raw already, gets the key text.
    static std::string OpeningKey(const std::string& path, const std::string& key);
    // Forgets the derived keys (a benchmark that measures a cold open).
    static void ForgetDerivedKeys();
    // How many keys were derived in this process.
    static long KeyDerivations();

private:
    sqlite3* db_ = nullptr;
};

} // namespace Ostrel
