#include "RavlokSizzleProcessor.h"

void RavlokSizzleProcessor::process (const float**, float**, int, int, int)
{
}
