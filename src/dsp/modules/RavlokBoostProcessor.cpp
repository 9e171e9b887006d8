#include "RavlokBoostProcessor.h"

void RavlokBoostProcessor::process (const float**, float**, int, int, int)
{
}
