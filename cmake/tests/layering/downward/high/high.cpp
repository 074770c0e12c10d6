// Its own header, low by a relative path, a header generated elsewhere
// (found in no folder of the tree: passed over) and a system header.
#include "high.h"
#include "../low/low.h"
#include "generated.h"
#include <vector>
int high() { return low(); }
