/*
 * Opens a keyed SQLite database and proves the key by reading the schema before the constructor
 * returns. On the way, the key text is swapped for a raw key derived from it and the file's salt,
 * held in a process-wide cache that every connection shares. Later failures in preparing or
 * executing SQL surface as SqliteError.
 */
#include "content/SqliteConnection.h"

#include <sqlite3.h>

#include <nettle/pbkdf2.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "content/SqliteError.h"

namespace Ostrel {

namespace {

// SQLCipher 3's fixed derivation: PBKDF2-HMAC-SHA1, 64 000 rounds, a 256-bit key. The count is not
// stored in the file, so it cannot change without breaking every existing index.
constexpr unsigned kKdfRounds = 64000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kSaltBytes = 16;

// The mutex guards the map; the counter is atomic and is read without it. With the salt in the map
// key, a replaced file with a new salt gets its own entry.
struct DerivedKeys {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::string> byKeyAndSalt;
    std::atomic<long> derivations{0};
};

DerivedKeys& Derived() {
    static DerivedKeys keys;
    return keys;
}

// False when the file is missing or shorter than 16 bytes, as with a database yet to be created;
// OpeningKey then returns the key text.
bool ReadSalt(const std::string& path, std::string& salt) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    salt.resize(kSaltBytes);
    const bool ok = std::fread(salt.data(), 1, kSaltBytes, f) == kSaltBytes;
    std::fclose(f);
    return ok;
}

// Two hex digits per byte, high half first: 0x3F adds "3F". 32 bytes give 64 digits, 67 characters
// with the x and both quotes.
std::string RawKeyText(const uint8_t* key) {
    static const char* const hex = "0123456789ABCDEF";
    std::string text = "x'";
    for (size_t i = 0; i < kKeyBytes; ++i) {
        text += hex[key[i] >> 4];
        text += hex[key[i] & 15];
    }
    return text + "'";
}

} // namespace

std::string SqliteConnection::OpeningKey(const std::string& path, const std::string& key) {
    std::string salt;
    if (key.empty() || key.rfind("x'", 0) == 0 || !ReadSalt(path, salt)) {
        return key;
    }
    DerivedKeys& d = Derived();
    {
        // Held for the lookup only, so the slow derivation blocks nobody. Two threads that miss
        // together derive the same key; emplace keeps the first entry and the counter rises twice.
        std::lock_guard lock(d.mutex);
        auto it = d.byKeyAndSalt.find({key, salt});
        if (it != d.byKeyAndSalt.end()) {
            return it->second;
        }
    }
    std::array<uint8_t, kKeyBytes> derived{};
    pbkdf2_hmac_sha1(key.size(), reinterpret_cast<const uint8_t*>(key.data()), kKdfRounds, salt.size(),
                     reinterpret_cast<const uint8_t*>(salt.data()), derived.size(), derived.data());
    ++d.derivations;
    std::string raw = RawKeyText(derived.data());
    std::lock_guard lock(d.mutex);
    d.byKeyAndSalt.emplace(std::make_pair(key, std::move(salt)), raw);
    return raw;
}

// The derivation counter keeps its value.
void SqliteConnection::ForgetDerivedKeys() {
    DerivedKeys& d = Derived();
    std::lock_guard lock(d.mutex);
    d.byKeyAndSalt.clear();
}

long SqliteConnection::KeyDerivations() {
    return Derived().derivations.load();
}

SqliteConnection::SqliteConnection(const std::string& path, const std::string& key, Mode mode) {
    const int flags =
        mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed. Its
        // message is copied first, since the text belongs to the connection.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteError(rc, message + ": " + path);
    }
    const std::string opening = OpeningKey(path, key);
    rc = sqlite3_key(db_, opening.data(), static_cast<int>(opening.size()));
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_close_v2(db_);
        // A constructor that throws never reaches the destructor, so each failure closes the
        // handle itself.
        db_ = nullptr;
        throw SqliteError(rc, message);
    }
    // The key is only tried when a page is read: read the schema now so that a wrong key or a
    // damaged file fails here, cleanly, rather than in the middle of a query.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // A count yields one row, so SQLITE_ROW means success.
        rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    }
    if (rc != SQLITE_OK) {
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
        // With statements still open, close_v2 defers the real close until the last one is
        // finalised.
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
        std::string message = error ? error : sqlite3_errstr(rc);
        // The text from sqlite3_exec is the caller's to free, after the copy above.
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

void SqliteConnection::Fail(int code, const std::string& context) const {
    // The handle keeps only its latest error, so call this before using the connection again.
    throw SqliteError(code, context + ": " + sqlite3_errmsg(db_));
}

} // namespace Ostrel
