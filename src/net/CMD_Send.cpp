/*
 * Rebuilds one text from the split arguments and passes it on; with no arguments the text handed
 * over is empty.
 */
#include "net/CMD_Send.h"

#include "net/NetCommand.h"

CMD_Send::CMD_Send()
    : engine::ConsoleCommand("send", "send <text>: hands the text to the scripts' send command") {}

void CMD_Send::Execute(const std::vector<std::string>& args) {
    std::string text;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += args[i];
    }
    NetCommand::Instance()->Execute(text);
}
