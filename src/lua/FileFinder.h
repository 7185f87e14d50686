#pragma once
// The replaceable script file finder. Every script the binding layer loads (DoFile, require, the
// base script) is found through the one current finder: a name is tried against ordered path
// templates with "?" placeholders, and an optional file map sends a path relative to the script
// root to the stored copy named by its digest.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lua {

class FileFinder {
public:
    // Constructing a finder makes it the current one (replacing the previous one).
    FileFinder();
    virtual ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // The finder the binding layer asks; a process default when none was made.
    static FileFinder& Current();

    // Scripts are loose files (false) or read from bundles (true; not supported by this layer).
    bool beZip = false;

    // The folder the file map's keys are relative to, without a trailing "/".
    const std::string& scriptRoot() const { return scriptRoot_; }
    void setScriptRoot(std::string root) { scriptRoot_ = std::move(root); }

    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Ignored when the list holds the template already; otherwise first (front) or last.
    void AddSearchPath(const std::string& path, bool front = false);
    bool RemoveSearchPath(const std::string& path);
    void ClearSearchPaths() { searchPaths_.clear(); }

    // Relative path below the script root -> digest of the stored file. Absent: names as they stand.
    using FileMap = std::unordered_map<std::string, std::string>;
    void SetFileMap(FileMap map) { fileMap_ = std::move(map); }
    void ClearFileMap() { fileMap_.reset(); }
    const std::optional<FileMap>& fileMap() const { return fileMap_; }

    // The path of the file for `fileName`: empty for an empty name, the rooted name itself (with
    // ".lua"), or the first candidate that exists; nullopt when none does.
    virtual std::optional<std::string> FindFile(const std::string& fileName) const;
    // The whole file FindFile gives, or nullopt.
    virtual std::optional<std::string> ReadFile(const std::string& fileName) const;
    // The candidates FindFile tries, for error messages.
    std::vector<std::string> Candidates(const std::string& fileName) const;

    static bool IsRooted(const std::string& path);

protected:
    // The stored name (without extension) of `relativePath`, a candidate relative to the script
    // root; nullopt keeps the candidate as it stands. By default the file map is asked; a finder
    // with its own index of stored files overrides only this step.
    virtual std::optional<std::string> LookUpStored(const std::string& relativePath) const;

private:
    std::string MapCandidate(const std::string& candidate) const;

    struct Unregistered {};
    explicit FileFinder(Unregistered) {}

    std::string scriptRoot_;
    std::vector<std::string> searchPaths_;
    std::optional<FileMap> fileMap_;
};

} // namespace lua
