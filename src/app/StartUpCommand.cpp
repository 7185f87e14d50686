#include "app/StartUpCommand.h"

void StartUpCommand::Execute(IMessage&) {
    // No manager classes exist yet.
}
