// High includes low: downward.
#include "low/low.h"
