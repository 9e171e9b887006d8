#include "RavlokHeatProcessor.h"

void RavlokHeatProcessor::process (const float**, float**, int, int, int)
{
}
