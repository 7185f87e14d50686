#pragma once
// How content code reports to the start-up's views without depending on the message facade: the
// caller passes a sink that sends the named message ("UpdateMessage", "UpdateProgress", ...) with
// its body.
#include <functional>
#include <string>

namespace Brimwork {

using MessageSink = std::function<void(const std::string& name, const std::string& body)>;

} // namespace Brimwork
