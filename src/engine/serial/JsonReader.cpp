/*
 * Reads values out of a JSON tree into variables the caller already holds. A stack of frames marks
 * the open records and lists; Get takes the next value from the top frame, and the typed methods
 * convert it. A missing field leaves its variable alone silently, a value of the wrong kind does
 * so with a warning, so defaults set beforehand survive. Each Begin call that opens a frame needs
 * its End call before the outer fields are read.
 */
#include "engine/serial/JsonReader.h"

#include <cmath>
#include <limits>

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/serial/AssetResolver.h"

namespace engine {

JsonReader::JsonReader(const Json& source, RefReader refs, std::string context)
    : refs_(std::move(refs)), context_(std::move(context)) {
    // Keeps a pointer to the source and not a copy, so the JSON must outlive the reader and stay
    // unchanged while it is read.
    stack_.push_back({&source, 0});
}

// In a list the name is ignored and each call uses up one element, even if the caller then finds
// it has the wrong kind. In an object the name decides.
const JsonReader::Json* JsonReader::Get(const char* name) {
    Frame& f = stack_.back();
    const Json& n = *f.node;
    if (n.is_array()) {
        lastIndex_ = f.next;
        return f.next < n.size() ? &n[f.next++] : nullptr;
    }
    if (n.is_object() && name) {
        // Fields are nearly always read in the order they were written, so the member after the
        // last one found is tried first: a record then costs one key compare per field instead of
        // a scan of all earlier keys for each field (keys are unique, so a hit is the only match).
        const auto& members = n.get_ref<const Json::object_t&>();
        // With members a, b, c, reading a sets next to 1, so b is hit here at once. Asking for a
        // again misses, falls back to the search below and sets next to 1 once more.
        if (f.next < members.size()) {
            const auto& hint = *(members.begin() + static_cast<std::ptrdiff_t>(f.next));
            if (hint.first == name) {
                ++f.next;
                return &hint.second;
            }
        }
        auto it = members.find(name);
        // next stays put for an absent field, so the following read still gets its hint.
        if (it == members.end()) {
            return nullptr;
        }
        f.next = static_cast<size_t>(it - members.begin()) + 1;
        return &it->second;
    }
    return nullptr;
}

void JsonReader::Mismatch(const char* name, const char* expected) {
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap for "text" + std::string.
    std::string field = name ? "'" : "[";
    field += name ? std::string(name) : std::to_string(lastIndex_);
    field += name ? "'" : "]";
    Log::Warning(context_ + ": field " + field + " is not " + expected + "; left unchanged");
}

// Besides JSON numbers it takes exactly three texts for values JSON has no number for; "1.5" as
// text is refused. On false, out is untouched.
bool JsonReader::ReadNumber(const Json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") {
            out = std::numeric_limits<double>::quiet_NaN();
        } else if (s == "Infinity") {
            out = std::numeric_limits<double>::infinity();
        } else if (s == "-Infinity") {
            out = -std::numeric_limits<double>::infinity();
        } else {
            return false;
        }
        return true;
    }
    return false;
}

void JsonReader::Int(const char* name, int64_t& v) {
    const Json* j = Get(name);
    if (!j) {
        return;
    }
    // nlohmann counts unsigned numbers as integers too, so they are excluded here and go to the
    // next branch, which caps those above the int64_t maximum.
    if (j->is_number_integer() && !j->is_number_unsigned()) {
        v = j->get<int64_t>();
    } else if (j->is_number_unsigned()) {
        uint64_t u = j->get<uint64_t>();
        v = u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                              : int64_t(u);
    } else if (j->is_number_float() && std::isfinite(j->get<double>()) &&
               j->get<double>() == std::trunc(j->get<double>()) && std::fabs(j->get<double>()) < 9.2e18) {
        // Only whole floats arrive here: 3.0 is read as 3, while 3.5 is a mismatch. The 9.2e18
        // limit lies just under 2^63, which keeps this cast in range.
        v = static_cast<int64_t>(j->get<double>());
    } else {
        Mismatch(name, "an integer");
    }
}

void JsonReader::Float(const char* name, double& v) {
    const Json* j = Get(name);
    if (j && !ReadNumber(*j, v)) {
        Mismatch(name, "a number");
    }
}

void JsonReader::Bool(const char* name, bool& v) {
    const Json* j = Get(name);
    if (!j) {
        return;
    }
    if (j->is_boolean()) {
        v = j->get<bool>();
    } else {
        Mismatch(name, "a flag");
    }
}

void JsonReader::String(const char* name, std::string& v) {
    const Json* j = Get(name);
    if (!j) {
        return;
    }
    if (j->is_string()) {
        v = j->get<std::string>();
    } else {
        Mismatch(name, "a text");
    }
}

void JsonReader::Floats(const char* name, float* v, int count) {
    const Json* j = Get(name);
    if (!j) {
        return;
    }
    if (!j->is_array() || j->size() != static_cast<size_t>(count)) {
        Mismatch(name, (std::to_string(count) + " numbers").c_str());
        return;
    }
    // Values are collected here first, so a bad element leaves v wholly unchanged: [1, 2, "x"]
    // writes nothing. Both loops stop at 16, the size of this buffer.
    double d[16];
    for (int i = 0; i < count && i < 16; ++i) {
        if (!ReadNumber((*j)[i], d[i])) {
            Mismatch(name, (std::to_string(count) + " numbers").c_str());
            return;
        }
    }
    for (int i = 0; i < count && i < 16; ++i) {
        v[i] = static_cast<float>(d[i]);
    }
}

void JsonReader::ObjectRef(const char* name, Ref<Object>& v) {
    const Json* j = Get(name);
    if (!j) {
        return;
    }
    if (j->is_null()) {
        v.reset();
        return;
    }
    if (!j->is_object()) {
        Mismatch(name, "a reference");
        return;
    }
    // A reference that cannot be resolved clears v, unlike a value of the wrong kind, which leaves
    // it as it was.
    Object* o = refs_ ? refs_(*j) : nullptr;
    v = o ? Ref<Object>(o) : Ref<Object>();
}

void JsonReader::AssetRef(const char* name, std::shared_ptr<Object>& v, const std::type_info& type) {
    const Json* j = Get(name);
    if (!j) {
        return;
    }
    if (j->is_null()) {
        v.reset();
        return;
    }
    if (!j->is_object()) {
        Mismatch(name, "an asset");
        return;
    }
    const std::string typeName = AssetResolver::TypeName(type);
    if (auto k = j->find("kept"); k != j->end()) {
        // Anything but an unsigned number becomes SIZE_MAX, which fails the bounds test below, so
        // a bad index loads as none.
        const size_t i = k->is_number_unsigned() ? k->get<size_t>() : SIZE_MAX;
        v = kept_ && i < kept_->size() ? (*kept_)[i] : nullptr;
        return;
    }
    if (auto in = j->find("inline"); in != j->end()) {
        const AssetResolver::InlineCodec* codec =
            in->is_string() ? AssetResolver::FindInline(in->get<std::string>()) : nullptr;
        if (!codec || !codec->load) {
            Log::Warning(context_ + ": embedded asset of an unknown kind; loads as none");
            v.reset();
            return;
        }
        // Codecs throw on bad data, as InlineMesh::Load does. Catching here costs only this one
        // asset and lets the remaining fields be read.
        try {
            v = AssetResolver::LoadInline(*j);
        } catch (const std::exception& e) {
            Log::Warning(context_ + ": embedded asset unreadable (" + e.what() + "); loads as none");
            v.reset();
        }
        return;
    }
    auto an = j->find("asset");
    auto bn = j->find("bundle");
    if (an == j->end() || !an->is_string() || (bn != j->end() && !bn->is_string())) {
        Mismatch(name, "an asset");
        return;
    }
    v = AssetResolver::Find(an->get<std::string>(), bn == j->end() ? std::string() : bn->get<std::string>(),
                            typeName);
}

FieldVisitor::Presence JsonReader::BeginRecord(const char* name, std::string* typeTag) {
    const Json* j = Get(name);
    if (!j) {
        return Presence::Missing;
    }
    if (j->is_null()) {
        return Presence::Null;
    }
    if (!j->is_object()) {
        Mismatch(name, "a record");
        return Presence::Missing;
    }
    if (typeTag) {
        // Looked up directly and not through Get, so the read position does not move. Without a
        // text tag the caller gets an empty string.
        auto t = j->find("$type");
        *typeTag = (t != j->end() && t->is_string()) ? t->get<std::string>() : std::string();
    }
    // Only Present opens a frame, so EndRecord must not follow Missing or Null; it would close the
    // enclosing record.
    stack_.push_back({j, 0});
    return Presence::Present;
}

void JsonReader::EndRecord() {
    // The root frame always stays, because Get reads stack_.back() without checking for an empty
    // stack.
    if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

bool JsonReader::BeginList(const char* name, size_t& count, bool& isNone) {
    const Json* j = Get(name);
    if (!j) {
        return false;
    }
    if (j->is_null()) {
        isNone = true;
        count = 0;
    } else if (j->is_array()) {
        isNone = false;
        count = j->size();
    } else {
        Mismatch(name, "a list");
        return false;
    }
    // Unlike BeginRecord, a null opens a frame too and returns true, so EndList is due there as
    // well. Get finds nothing in such a frame.
    stack_.push_back({j, 0});
    return true;
}

void JsonReader::EndList() {
    if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

} // namespace engine
