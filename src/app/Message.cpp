/*
 * Stores a message's name, body and type, and renders them as text. ToString passes the body to
 * BodyText, which tries the known types one by one and falls back to the type's name.
 */
#include "app/Message.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

Message::Message(std::string name) : m_name(std::move(name)) {}

Message::Message(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}

Message::Message(std::string name, std::any body, std::optional<std::string> type)
    : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

namespace {

template <class T> bool TryNumber(const std::any& a, std::string& out) {
    // any_cast matches the exact type without converting: an int 42 gives "42", but a short 42
    // matches none of the number types tried and ends as "short".
    if (const T* v = std::any_cast<T>(&a)) {
        out = std::to_string(*v);
        return true;
    }
    return false;
}

// The shortest text that reads back as the same number ("0.5", not "0.500000").
template <class T> std::string Shortest(T v) {
    // The shortest form of a double takes at most 24 characters, so the buffer suffices. to_chars
    // writes no terminator, hence the range up to r.ptr.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, which must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

} // namespace

std::string Message::BodyText(const std::any& body) {
    if (!body.has_value()) {
        return "null";
    }
    if (const auto* s = std::any_cast<std::string>(&body)) {
        return *s;
    }
    // A string literal put into an any is stored as const char*, not std::string, so it needs its
    // own case.
    if (const auto* s = std::any_cast<const char*>(&body)) {
        return *s ? std::string(*s) : std::string("null");
    }
    if (const auto* b = std::any_cast<bool>(&body)) {
        return *b ? "True" : "False";
    }
    std::string out;
    if (TryNumber<int>(body, out) || TryNumber<int64_t>(body, out) || TryNumber<uint32_t>(body, out) ||
        TryNumber<uint64_t>(body, out)) {
        return out;
    }
    if (const auto* f = std::any_cast<float>(&body)) {
        return Shortest(*f);
    }
    if (const auto* d = std::any_cast<double>(&body)) {
        return Shortest(*d);
    }
    return TypeName(body.type());
}

std::string Message::ToString() const {
    // An unset type prints "null", while one set to an empty string prints nothing.
    return "Notification Name: " + m_name + "\nBody:" + BodyText(m_body) +
           "\nType:" + (m_type ? *m_type : "null");
}
