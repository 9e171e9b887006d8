#include "RavlokEQProcessor.h"

void RavlokEQProcessor::process (const float**, float**, int, int, int)
{
}
