#pragma once
// Why the start-up stopped before the scripts took over. The dialogs tell a player; this record lets a
// run without one (the headless client) say what stopped it and exit with a status of its own. The
// start-up steps record; nothing in the game reads it. Emptied when an engine is destroyed.
#include <optional>
#include <string>

namespace Brimwork {

class StartupStop {
public:
    struct Reason {
        std::string what; // what stopped, in a few words
        std::string why;  // the file and the library's or system's error
        bool final = false;
    };

    // The start-up cannot go on (a one-button error dialog, an index that cannot be read, a forced
    // update). The first such reason is kept.
    static void Final(std::string what, std::string why);
    // A failure whose dialog offers a retry; the latest is kept, below any final reason.
    static void Failed(std::string what, std::string why);
    // The final reason, else the latest failure.
    static std::optional<Reason> Get();
    static bool IsFinal();
    static void Clear();

    // "what: why".
    static std::string Line(const Reason& reason);
};

} // namespace Brimwork
