/*
 * Gives views an empty handler, so that overriding it is optional.
 */
#include "app/View.h"

void View::OnMessage(IMessage&) {}
