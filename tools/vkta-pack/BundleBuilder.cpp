/*
 * Turns a tree of source folders into bundle files plus one manifest bundle that lists their
 * hashes and dependencies. ReadBundle loads each sub-folder into memory and collects the bundles
 * it names; BuildFolder then resolves those names, writes the bundles and finally the manifest.
 * All folders are read before the first bundle is written, since a reference may point to any
 * bundle of the set. Build runs BuildFolder into a staging folder and turns the results into
 * package rows. Sorting at each stage keeps the output independent of the order in which the file
 * system lists entries.
 */
#include "BundleBuilder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "content/FileDigest.h"
#include "content/SafePath.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetDecoders.h"
#include "engine/bundle/AssetFileKinds.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/bundle/Hash128.h"
#include "nlohmann/json.hpp"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// One payload held in memory: `entry` is the path relative to the bundle folder, `file` its last
// part, and `name` and `type` together identify the asset within its bundle.
struct SourceAsset {
    std::string name, file, type, entry, payload;
};

// The two dependency lists stay as written in the sources until BuildFolder maps them to full
// names, which it can do only when every bundle name is known.
struct SourceBundle {
    std::string name;
    std::vector<SourceAsset> assets;
    std::vector<std::string> declared; // dependencies named in bundle.json
    std::set<std::string> referenced;  // bundles named by payload references
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool ReadAll(const fs::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) {
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    out = ss.str();
    return f.good() || f.eof();
}

// Walks the whole document and records the bundle of each object that has both "asset" and
// "bundle" as strings. An object that matches is still searched further, so nested references
// count too. An empty bundle name is left out and so creates no dependency.
void CollectRefs(const Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        auto a = j.find("asset");
        auto b = j.find("bundle");
        if (a != j.end() && b != j.end() && a->is_string() && b->is_string() &&
            !b->get<std::string>().empty()) {
            out.insert(b->get<std::string>());
        }
        for (const auto& [k, v] : j.items()) {
            CollectRefs(v, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) {
            CollectRefs(v, out);
        }
    }
}

// Cuts the variant off, looking for the dot only after the last slash: "ui/fonts.zh_cn" gives
// "ui/fonts", while "v1.2/fonts" stays whole.
std::string BaseOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LastOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A referenced bundle name to the full name of a bundle being built; empty when none matches.
std::string ResolveBundle(const std::string& ref, const std::vector<std::string>& sortedNames) {
    // Bundle names were lower-cased by ReadBundle, so the reference must be lower-cased as well to
    // compare equal.
    const std::string r = Lower(ref);
    using Test = bool (*)(const std::string&, const std::string&);
    // Ordered from strictest to loosest: full name, name without variant, last path part, last
    // part without variant. Each test runs over all names before the next one starts, so an exact
    // match wins over a looser one found earlier in the list. With "fonts.en" and "fonts.zh_cn",
    // the reference "fonts" fails the first test and the second returns "fonts.en", the first in
    // sorted order.
    const Test tests[] = {
        [](const std::string& n, const std::string& r) { return n == r; },
        [](const std::string& n, const std::string& r) { return BaseOf(n) == r; },
        [](const std::string& n, const std::string& r) { return LastOf(n) == r; },
        [](const std::string& n, const std::string& r) { return LastOf(BaseOf(n)) == r; },
    };
    for (Test test : tests) {
        for (const std::string& n : sortedNames) {
            if (test(n, r)) {
                return n;
            }
        }
    }
    return {};
}

// Fills `b` from one folder. The name starts as the folder's own and bundle.json may replace it.
// Returns false with a message at the first file that cannot be read or understood.
bool ReadBundle(const fs::path& dir, SourceBundle& b, std::string& error) {
    b.name = Lower(dir.filename().string());
    std::vector<std::string> rels;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            rels.push_back(it->path().lexically_relative(dir).generic_string());
        }
    }
    // The iteration also stops when an error occurs, so this check tells a finished listing from a
    // broken one.
    if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return false;
    }
    // Directory listings come in no fixed order, and the order of assets decides the order in
    // which they are added to the bundle and hashed.
    std::sort(rels.begin(), rels.end());
    std::set<std::pair<std::string, std::string>> seen;
    for (const std::string& rel : rels) {
        std::string payload;
        if (!ReadAll(dir / rel, payload)) {
            error = "cannot read " + (dir / rel).string();
            return false;
        }
        // Compares the whole relative path, so only the file at the top of the folder is the
        // description; "sub/bundle.json" is handled as an asset.
        if (rel == "bundle.json") {
            // Parsing without exceptions yields a discarded value for malformed text, which is not
            // an object either, so one test covers both cases.
            Json j = Json::parse(payload, nullptr, false);
            if (!j.is_object()) {
                error = (dir / rel).string() + ": not a JSON object";
                return false;
            }
            if (auto n = j.find("name"); n != j.end()) {
                if (!n->is_string() || n->get<std::string>().empty()) {
                    error = (dir / rel).string() + ": \"name\" is not a name";
                    return false;
                }
                b.name = Lower(n->get<std::string>());
            }
            if (auto d = j.find("dependencies"); d != j.end()) {
                if (!d->is_array()) {
                    error = (dir / rel).string() + ": \"dependencies\" is not a list";
                    return false;
                }
                for (const auto& x : *d) {
                    if (!x.is_string()) {
                        error = (dir / rel).string() + ": a dependency is not a name";
                        return false;
                    }
                    b.declared.push_back(x.get<std::string>());
                }
            }
            continue;
        }
        SourceAsset a;
        a.file = LastOf(rel);
        a.entry = rel;
        engine::AssetFileKinds::Classify(a.file, a.type, a.name);
        // When the file name does not settle the type, the payload must be a JSON object that
        // states it.
        if (a.type.empty()) {
            Json j = Json::parse(payload, nullptr, false);
            if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
                error = (dir / rel).string() + ": a stored asset needs its \"type\"";
                return false;
            }
            a.type = j["type"].get<std::string>();
        }
        // Only JSON types are searched for references; other payloads can add dependencies just
        // through bundle.json.
        if (engine::AssetDecoders::IsJsonType(a.type)) {
            Json j = Json::parse(payload, nullptr, false);
            if (j.is_discarded()) {
                error = (dir / rel).string() + ": malformed JSON";
                return false;
            }
            CollectRefs(j, b.referenced);
        }
        // The key is the pair of name and type, so assets of different types may share a name.
        if (!seen.insert({a.name, a.type}).second) {
            error = "bundle " + b.name + " has two " + a.type + " assets named \"" + a.name + "\"";
            return false;
        }
        // Moved only now, because the JSON checks above still read the payload.
        a.payload = std::move(payload);
        b.assets.push_back(std::move(a));
    }
    return true;
}

// `why` doubles as the result: it stays empty while the name is acceptable, and each later check
// runs only if the earlier ones found nothing, so the first reason is kept.
bool ValidName(const std::string& name, std::string& why) {
    why = Brimwork::SafePath::Check(name);
    if (why.empty() && name == engine::BundleFormat::kManifestBundle) {
        why = "the name is taken by the manifest bundle";
    }
    const std::string last = LastOf(name);
    // Only the last path part is counted: "fonts.zh_cn" has one dot and passes, "fonts.zh.cn" has
    // two and is refused, because everything after the first dot would be read as the variant.
    if (why.empty() && std::count(last.begin(), last.end(), '.') > 1) {
        why = "a bundle name has at most one variant";
    }
    return why.empty();
}

bool WriteBytes(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The temporary file sits beside its target, so the rename stays within one folder and
    // replaces the old file in a single step. The process id keeps two packers from sharing a
    // temporary name.
    const fs::path temp = path.string() + ".part-" + std::to_string(::getpid());
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.good()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename into " + path.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Removes the staging folder of a package build when the packer ends.
struct Staging {
    fs::path dir;
    ~Staging() {
        std::error_code ec;
        // An empty path means that no staging folder was ever chosen, so there is nothing to
        // remove.
        if (!dir.empty()) {
            fs::remove_all(dir, ec);
        }
    }
};

} // namespace

bool BundleBuilder::BuildFolder(const std::string& sourceFolder, const std::string& outFolder,
                                std::vector<Built>& built, std::string& error) {
    std::error_code ec;
    const fs::path src = fs::absolute(sourceFolder, ec).lexically_normal();
    if (ec || !fs::is_directory(src, ec)) {
        error = "not a folder: " + sourceFolder;
        return false;
    }
    std::vector<fs::path> dirs;
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) {
            dirs.push_back(it->path());
        }
    }
    std::sort(dirs.begin(), dirs.end());
    std::vector<SourceBundle> bundles;
    for (const fs::path& d : dirs) {
        SourceBundle b;
        if (!ReadBundle(d, b, error)) {
            return false;
        }
        std::string why;
        if (!ValidName(b.name, why)) {
            error = "cannot build bundle \"" + b.name + "\": " + why;
            return false;
        }
        bundles.push_back(std::move(b));
    }
    // Sorted again because bundle.json can give a bundle a name unlike its folder's. This order
    // puts equal names side by side for the duplicate check below and decides which variant
    // ResolveBundle finds first.
    std::sort(bundles.begin(), bundles.end(),
              [](const SourceBundle& a, const SourceBundle& b) { return a.name < b.name; });
    std::vector<std::string> names;
    for (const auto& b : bundles) {
        if (!names.empty() && names.back() == b.name) {
            error = "two bundles are named \"" + b.name + "\"";
            return false;
        }
        names.push_back(b.name);
    }

    std::vector<engine::AssetBundleManifest::Entry> entries;
    const fs::path out = fs::absolute(outFolder, ec).lexically_normal();
    for (const SourceBundle& b : bundles) {
        engine::AssetBundleManifest::Entry e;
        e.name = b.name;
        const std::string last = LastOf(b.name);
        if (const size_t dot = last.find('.'); dot != std::string::npos) {
            // For "ui/fonts.zh_cn" the last part is "fonts.zh_cn" and the variant "zh_cn"; without
            // a dot the variant stays empty.
            e.variant = last.substr(dot + 1);
        }
        // Declared names come first, then the referenced ones in set order, which fixes the order
        // of the manifest's dependency list.
        std::vector<std::string> deps = b.declared;
        deps.insert(deps.end(), b.referenced.begin(), b.referenced.end());
        for (const std::string& d : deps) {
            const std::string full = ResolveBundle(d, names);
            if (full.empty()) {
                error = "bundle \"" + b.name + "\" needs the unknown bundle \"" + d + "\"";
                return false;
            }
            // Skips the bundle itself, its sibling variants and repeats. For example, "fonts.en"
            // referring to "fonts.zh_cn" adds nothing, as both have the base "fonts".
            if (full != b.name && BaseOf(full) != BaseOf(b.name) &&
                std::find(e.dependencies.begin(), e.dependencies.end(), full) == e.dependencies.end()) {
                e.dependencies.push_back(full);
            }
        }
        engine::BundleWriter w(b.name);
        for (const SourceAsset& a : b.assets) {
            w.Add(a.name, a.type, a.payload, a.file, a.entry);
        }
        const std::string bytes = w.Finish(error);
        // An empty result is how a failed Finish shows; its message is then prefixed with the
        // bundle's name.
        if (bytes.empty()) {
            error = "bundle \"" + b.name + "\": " + error;
            return false;
        }
        e.hash = engine::Hash128::Compute(bytes);
        const fs::path path = out / b.name;
        if (!WriteBytes(path, bytes, error)) {
            return false;
        }
        built.push_back({b.name, path.string()});
        entries.push_back(std::move(e));
    }
    // Runs after the loop because it needs the direct dependencies of every bundle. If it fails,
    // the bundles already written stay in the output folder.
    if (!engine::AssetBundleManifest::FillAllDependencies(entries, error)) {
        return false;
    }
    // The manifest can be built only now, since its entries carry the hash of each finished
    // bundle.
    engine::BundleWriter manifest(engine::BundleFormat::kManifestBundle);
    manifest.Add(engine::BundleFormat::kManifestAsset, engine::BundleFormat::kManifest,
                 engine::AssetBundleManifest::Write(entries), "AssetBundleManifest.json");
    const std::string bytes = manifest.Finish(error);
    if (bytes.empty() || !WriteBytes(out / engine::BundleFormat::kManifestBundle, bytes, error)) {
        return false;
    }
    built.push_back(
        {engine::BundleFormat::kManifestBundle, (out / engine::BundleFormat::kManifestBundle).string()});
    return true;
}

bool BundleBuilder::Build(const std::string& bundlesSourceFolder, std::vector<PackFile>& files,
                          std::string& error) {
    // Static, so the folder outlives this call: the rows added to `files` name paths inside it,
    // and the caller still has to copy them. It is removed when the program exits normally.
    static Staging staging;
    std::error_code ec;
    if (staging.dir.empty()) {
        staging.dir = fs::temp_directory_path(ec) / ("vkta-pack-bundles-" + std::to_string(::getpid()));
    }
    // Clears what an earlier call in this process, or an old one with the same process id, left
    // behind.
    fs::remove_all(staging.dir, ec);
    std::vector<Built> built;
    if (!BuildFolder(bundlesSourceFolder, staging.dir.string(), built, error)) {
        return false;
    }
    for (const Built& b : built) {
        PackFile f;
        f.sourcePath = b.path;
        const std::optional<std::string> md5 = Brimwork::FileDigest::Md5File(b.path);
        if (!md5) {
            error = "cannot read " + b.path;
            return false;
        }
        // The row's name drops the folders while its Url keeps them: "ui/prefabs-hero" gives
        // "prefabs-hero" and "bundles/ui/prefabs-hero".
        f.row.Name = LastOf(b.name);
        f.row.Md5 = *md5;
        f.row.Url = "bundles/" + b.name;
        f.row.UnpackUrl = f.row.Url;
        f.row.Size = static_cast<int64_t>(fs::file_size(b.path, ec));
        files.push_back(std::move(f));
    }
    return true;
}
