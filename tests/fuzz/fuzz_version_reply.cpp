// fuzz-links: vkta_content
// The update server's version reply, taken the way the update check takes it: its hash id must be
// a folder name before it is used in an address, its version parts are integers or 0, and the
// version order is a strict order whatever the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/SafePath.h"
#include "content/UpdateChecker.h"
#include "content/VersionFile.h"

using Brimwork::UpdateChecker;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Brimwork::VersionFile reply = Brimwork::VersionFile::Parse(text);
    const std::string hashId = reply.HashId().value_or("");
    if (Brimwork::SafePath::IsValidHashId(hashId) &&
        (hashId.find('/') != std::string::npos || hashId == ".." || hashId.empty())) {
        std::abort();
    }
    const std::string version = reply.VersionOr("1.0.0");
    const std::array<int, 3> online = UpdateChecker::GetVersion(version);
    const std::array<int, 3> local = UpdateChecker::GetVersion("1.0.0");
    if (UpdateChecker::IsLower(online, local) && UpdateChecker::IsLower(local, online)) {
        std::abort();
    }
    if (UpdateChecker::IsLower(online, online)) {
        std::abort();
    }
    const std::string main = UpdateChecker::GetMainVersion(version);
    const std::string fix = UpdateChecker::GetFixVersion(version);
    if (version.find('.') != std::string::npos && main + "." + fix != version) {
        std::abort();
    }
    (void)reply.ForceUpdate();
    (void)reply.AppUrl();
    return 0;
}
