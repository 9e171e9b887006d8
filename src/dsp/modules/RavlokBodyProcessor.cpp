#include "RavlokBodyProcessor.h"

void RavlokBodyProcessor::process (const float**, float**, int, int, int)
{
}
