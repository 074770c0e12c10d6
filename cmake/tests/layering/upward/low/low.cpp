// Low reaches up to high: the one include the checker must name.
#include "low.h"
#include "high/high.h"
int low() { return 1; }
