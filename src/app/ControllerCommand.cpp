/*
 * Supplies the empty body a command gets when it does not override Execute.
 */
#include "app/ControllerCommand.h"

void ControllerCommand::Execute(IMessage&) {}
