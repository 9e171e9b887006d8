#include "RavlokPunchProcessor.h"

void RavlokPunchProcessor::process (const float**, float**, int, int, int)
{
}
