/*
 * Turns JSON text, files or live object trees into shared immutable templates and writes them back
 * as text. LoadFile goes through Parse and Parse through FromJson, so whatever comes from text
 * passes the structure check before a template exists. Saving runs the other way: SaveFile takes
 * the text from ToText, which hands the stored root to the recursive formatter.
 */
#include "engine/serial/ObjectTemplate.h"

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TemplateReader.h"
#include "engine/serial/TemplateWriter.h"

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name, std::shared_ptr<const Json> root)
    : Asset(std::move(name)), root_(std::move(root)) {}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string name) {
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own exception is translated here, so callers need to catch only SerialError
        // for malformed text as well as for a wrong structure.
        throw SerialError(name + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
    return FromJson(std::move(j), std::move(name));
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromJson(Json root, std::string name) {
    // Must come before the move below, which empties root. A fault throws here, before any
    // template is made.
    TemplateReader::Check(root, name);
    return std::make_shared<ObjectTemplate>(std::move(name), std::make_shared<const Json>(std::move(root)));
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SerialError(path + ": cannot be read");
    }
    std::ostringstream s;
    s << in.rdbuf();
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    // Only the last extension goes: "props/crate.v2.json" gives "crate.v2". A dot in first place
    // is kept, so ".json" stays ".json" instead of becoming an empty name.
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    // Parsed under the full path so that errors say which file is meant; the short name is set
    // only after that succeeds.
    auto t = Parse(s.str(), path);
    t->setName(name);
    return t;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::FromObject(const SceneObject& root) {
    TemplateWriter w;
    return std::make_shared<ObjectTemplate>(root.name(), std::make_shared<const Json>(w.SaveObject(root)));
}

namespace {
// Objects one member per line; lists of plain values (mesh streams, vectors) on one line, so a
// template stays readable and small.
void FormatInto(const ObjectTemplate::Json& j, int depth, std::string& out) {
    // Invalid UTF-8 in a text field must not lose the whole file: it is replaced, not thrown.
    auto plain = [](const ObjectTemplate::Json& v) {
        return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    // Members stand one level deeper than the closing bracket: at depth 1 they get four spaces and
    // the bracket gets two.
    const std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closePad(static_cast<size_t>(depth) * 2, ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) {
                out += ",\n";
            }
            first = false;
            // The key is wrapped as a JSON value so that it gets the same quoting, escaping and
            // UTF-8 replacement as text values.
            out += pad + plain(ObjectTemplate::Json(it.key())) + ": ";
            FormatInto(it.value(), depth + 1, out);
        }
        out += "\n" + closePad + "}";
    } else if (j.is_array()) {
        // One nested object or list is enough to put every element on its own line: [1, 2, 3]
        // stays on one line, while a list of lists is broken up.
        const bool flat = std::all_of(j.begin(), j.end(), [](const auto& e) { return e.is_primitive(); });
        if (j.empty() || flat) {
            out += "[";
            for (size_t i = 0; i < j.size(); ++i) {
                out += (i ? ", " : "") + plain(j[i]);
            }
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) {
                out += ",\n";
            }
            out += pad;
            FormatInto(j[i], depth + 1, out);
        }
        out += "\n" + closePad + "]";
    } else {
        out += plain(j);
    }
}
} // namespace

std::string ObjectTemplate::Format(const Json& j) {
    std::string out;
    FormatInto(j, 0, out);
    return out + "\n";
}

std::string ObjectTemplate::ToText() const {
    return Format(*root_);
}

bool ObjectTemplate::SaveFile(const std::string& path) const {
    std::string error;
    if (!AtomicFile::Write(path, ToText(), &error)) {
        Log::Error("template '" + name() + "' could not be written: " + error);
        return false;
    }
    return true;
}

} // namespace engine
