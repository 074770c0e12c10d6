// In no folder of the table: not checked, though it includes high.
#include "high/high.h"
