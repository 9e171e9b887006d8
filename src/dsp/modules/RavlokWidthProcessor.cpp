#include "RavlokWidthProcessor.h"

void RavlokWidthProcessor::process (const float**, float**, int, int, int)
{
}
