// firdesign: designs one linear-phase FIR filter from a console dialogue and
// writes the listing "pm.lst" and the impulse response "r.dat".
#include <cstdio>

#include "design.h"

int main()
{
    return firdesign::run_designer(stdin, stdout);
}
