#pragma once
// An asynchronous read of one file of the application package (PackageReader::Load). Its results are
// readable once isDone() holds.
#include "engine/web/WaitableOperation.h"

#include <memory>
#include <string>

namespace engine::web {

class PackageRequest : public WaitableOperation {
    struct Key {
        explicit Key() = default;
    };

public:
    PackageRequest(Key, std::string address) : address_(std::move(address)) {}

    const std::string& address() const { return address_; }

    // Empty until done, and when the read succeeded.
    const std::string& error() const { return isDone() ? error_ : empty_; }
    bool ok() const { return isDone() && error_.empty(); }
    // The file's bytes (also its text), empty until done.
    const std::string& bytes() const { return isDone() ? bytes_ : empty_; }
    const std::string& text() const { return bytes(); }

private:
    friend class PackageReader;
    static std::shared_ptr<PackageRequest> Make(std::string address);
    void Finish(bool ok, std::string bytes, std::string error);

    std::string address_;
    std::string bytes_;
    std::string error_;
    std::string empty_;
};

} // namespace engine::web
