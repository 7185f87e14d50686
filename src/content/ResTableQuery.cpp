/*
 * Steps through the ResTable rows with one prepared statement that the object owns. Next fills a
 * row and moves on, ToList drains what is left, and Reset allows another pass. The shared
 * connection must outlive the statement, so the statement is finalized first.
 */
#include "content/ResTableQuery.h"

#include <sqlite3.h>

#include "content/SqliteConnection.h"

namespace Ostrel {

namespace {

// A NULL column becomes an empty string. The length is asked for after the text, so it fits the
// converted value.
std::string Text(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

} // namespace

ResTableQuery::ResTableQuery(std::shared_ptr<const SqliteConnection> connection)
    : connection_(std::move(connection)) {
    stmt_ = connection_->Prepare("SELECT \"Id\", \"Name\", \"Md5\", \"Url\", \"UnpackUrl\", \"Size\" FROM "
                                 "\"ResTable\" ORDER BY \"Id\"");
}

ResTableQuery::~ResTableQuery() {
    sqlite3_finalize(stmt_);
}

ResTableQuery::ResTableQuery(ResTableQuery&& other) noexcept
    : connection_(std::move(other.connection_)), stmt_(other.stmt_), done_(other.done_) {
    // Leaves the source with a null statement, which its destructor can finalize without effect.
    other.stmt_ = nullptr;
}

ResTableQuery& ResTableQuery::operator=(ResTableQuery&& other) noexcept {
    if (this != &other) {
        // Finalized before connection_ is replaced, since that may drop the last reference to the
        // old connection.
        sqlite3_finalize(stmt_);
        connection_ = std::move(other.connection_);
        stmt_ = other.stmt_;
        done_ = other.done_;
        other.stmt_ = nullptr;
    }
    return *this;
}

bool ResTableQuery::Next(ResTable& row) {
    // Stepping a finished statement again would start over at the first row, so done_ blocks it
    // until Reset.
    if (!stmt_ || done_) {
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        done_ = true;
        return false;
    }
    if (rc != SQLITE_ROW) {
        done_ = true;
        connection_->Fail(rc, "read ResTable");
    }
    row.Id = sqlite3_column_int64(stmt_, 0);
    row.Name = Text(stmt_, 1);
    row.Md5 = Text(stmt_, 2);
    row.Url = Text(stmt_, 3);
    row.UnpackUrl = Text(stmt_, 4);
    row.Size = sqlite3_column_int64(stmt_, 5);
    return true;
}

void ResTableQuery::Reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
    }
    done_ = false;
}

// Uses its own statement, leaving the position of Next alone. It is finalized before Fail, which
// throws.
int64_t ResTableQuery::Count() const {
    sqlite3_stmt* count = connection_->Prepare("SELECT count(*) FROM \"ResTable\"");
    const int rc = sqlite3_step(count);
    int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(count, 0) : 0;
    sqlite3_finalize(count);
    if (rc != SQLITE_ROW) {
        connection_->Fail(rc, "count ResTable");
    }
    return n;
}

std::vector<ResTable> ResTableQuery::ToList() {
    std::vector<ResTable> rows;
    ResTable row;
    while (Next(row)) {
        rows.push_back(row);
    }
    return rows;
}

} // namespace Ostrel
