/*
 * Stores the file rows and info pairs in a keyed SQLite database and puts it in place by a rename,
 * so an existing index stays untouched until the new one is complete. Exceptions from the database
 * become the error text.
 */
#include "IndexWriter.h"

#include <exception>
#include <filesystem>
#include <unistd.h>

#include "content/SqliteService.h"

namespace fs = std::filesystem;

bool IndexWriter::Write(const std::string& path, const std::string& key, const std::vector<PackFile>& files,
                        const std::vector<std::pair<std::string, std::string>>& info, std::string& error) {
    const std::string temp = path + ".part-" + std::to_string(::getpid());
    std::error_code ec;
    // A leftover file would otherwise be opened and extended with new rows.
    fs::remove(temp, ec);
    try {
        Ostrel::SqliteService db("index", key, temp, Ostrel::SqliteService::OpenMode::ReadWriteCreate);
        db.CreateDB();
        // File rows and info rows share one transaction, so they are committed together.
        db.RunInTransaction([&] {
            for (const PackFile& f : files) {
                db.CreateRes(f.row.Name, f.row.Size, f.row.Url, f.row.UnpackUrl, f.row.Md5);
            }
            for (const auto& [name, value] : info) {
                db.UpdateResInfo(name, value);
            }
        });
        db.Close();
    } catch (const std::exception& e) {
        error = "cannot write the index " + path + ": " + e.what();
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename the index into " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}
