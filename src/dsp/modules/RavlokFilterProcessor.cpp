#include "RavlokFilterProcessor.h"

void RavlokFilterProcessor::process (const float**, float**, int, int, int)
{
}
