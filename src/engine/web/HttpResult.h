#pragma once
// Plain records of the web layer: what a request asks for and what it gives back.
#include <cstddef>
#include <string>
#include <vector>

namespace engine::web {

struct HttpResult {
    bool ok = false;
    // HTTP status of the final response; 0 when none arrived (or the address was not HTTP).
    long status = 0;
    // The reply's bytes, unchanged (text replies are UTF-8 as sent). Kept for error statuses too.
    std::string body;
    // Empty when ok.
    std::string error;
};

// A plain text part of a multipart form.
struct FormField {
    std::string name;
    std::string value;
};

// A file part of a multipart form.
struct FormFile {
    std::string field;
    std::string fileName;
    std::string contentType; // empty: application/octet-stream
    std::string bytes;
};

enum class HttpMethod { Get, PostText, PostForm };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Whole request, connection included; 0 or less: no limit.
    long timeoutMs = 0;
    // PostText: the body and its content type (empty: application/x-www-form-urlencoded).
    std::string body;
    std::string contentType;
    // PostForm.
    std::vector<FormField> fields;
    std::vector<FormFile> files;
    // Extra trust anchors (a PEM file) used instead of the system store; verification stays on.
    std::string caFile;
    // A reply larger than this fails instead of exhausting memory.
    std::size_t maxBodyBytes = std::size_t(512) * 1024 * 1024;
};

} // namespace engine::web
