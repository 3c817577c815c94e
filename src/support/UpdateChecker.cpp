#include "support/UpdateChecker.h"

void UpdateChecker::shutdown()
{
    shutDown = true;
}
