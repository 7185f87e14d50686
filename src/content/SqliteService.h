#pragma once
// The keyed resource index ("index"): one SQLCipher connection with the ResTable and ResInfo
// tables. Every value reaches SQL as a bound parameter.
//
// Start-up reads open the index read-only, so that reading a missing index fails without leaving an
// empty database behind; the tool that builds indexes opens read-write and creates.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/ResInfo.h"
#include "content/ResTable.h"
#include "content/ResTableQuery.h"

namespace Ostrel {

class SqliteConnection;

class SqliteService {
public:
    enum class OpenMode { ReadWriteCreate, ReadOnly };

    // The path is `setDbPath`, or the data folder + `DatabaseName` when that is empty. Throws
    // SqliteError when the file cannot be opened or `passwd` does not open it.
    SqliteService(const std::string& DatabaseName, const std::string& passwd,
                  const std::string& setDbPath = {}, OpenMode mode = OpenMode::ReadWriteCreate);
    ~SqliteService();
    SqliteService(const SqliteService&) = delete;
    SqliteService& operator=(const SqliteService&) = delete;

    const std::string& path() const { return path_; }
    bool isOpen() const { return _connection != nullptr; }

    // Every ResTable row in table order, read lazily.
    ResTableQuery GetResTables() const;
    // Drops this service's side of the connection; open queries keep reading until they end.
    void Close();

    void CreateDB();
    // Returns the new row's Id.
    int64_t CreateRes(const std::string& name, int64_t size, const std::string& url,
                      const std::string& unpackUrl, const std::string& md5);
    void UpdateResInfo(const std::string& name, const std::string& value);
    std::optional<ResInfo> GetResInfo(const std::string& name) const;

    // Runs `work` inside one transaction (rolled back when it throws); many inserts commit once.
    void RunInTransaction(const std::function<void()>& work);

private:
    const SqliteConnection& Connection() const;

    std::string path_;
    std::shared_ptr<const SqliteConnection> _connection;
};

} // namespace Ostrel
