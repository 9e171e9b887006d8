#include "RavlokClipProcessor.h"

void RavlokClipProcessor::process (const float**, float**, int, int, int)
{
}
