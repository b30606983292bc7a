#include "AppControl.h"

// The host's default operations: a plug-in overrides what it needs.
void CAppControl::doAction(int)
{
}

void CAppControl::startApp(void (*)(void*, int))
{
}
