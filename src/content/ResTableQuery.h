#pragma once
// All rows of ResTable in table order, read lazily: each Next steps the statement once. The query
// keeps its connection open while it lives, even after the service that made it was closed.
#include <cstdint>
#include <memory>
#include <vector>

#include "content/ResTable.h"

struct sqlite3_stmt;

namespace Ostrel {

class SqliteConnection;

class ResTableQuery {
public:
    explicit ResTableQuery(std::shared_ptr<const SqliteConnection> connection);
    ~ResTableQuery();
    ResTableQuery(ResTableQuery&& other) noexcept;
    ResTableQuery& operator=(ResTableQuery&& other) noexcept;
    ResTableQuery(const ResTableQuery&) = delete;
    ResTableQuery& operator=(const ResTableQuery&) = delete;

    // The next row; false after the last. Throws SqliteError when a row cannot be read.
    bool Next(ResTable& row);
    // Back before the first row (a retry enumerates again).
    void Reset();
    // The number of rows, by a separate count.
    int64_t Count() const;
    // Every row from the current position on.
    std::vector<ResTable> ToList();

private:
    std::shared_ptr<const SqliteConnection> connection_;
    sqlite3_stmt* stmt_ = nullptr;
    bool done_ = false;
};

} // namespace Ostrel
