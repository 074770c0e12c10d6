// The filters the end-to-end tests design: console input and the bands
// the optimality check measures the result against.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "optimality.h"

namespace firtest {

struct Design {
    const char* name;    // also the folder of its golden transcript, if it has one
    std::string input;   // console replies
    Filter filter;
    bool golden;         // has a golden transcript under golden/<name>
};

inline void PrintTo(const Design& d, std::ostream* os) { *os << d.name; }

inline const std::vector<Design>& designs()
{
    static const std::vector<Design> table = {
        {"lowpass32", "32,1,2\n0 .1 .15 .5\n1 0\n1 1\n",
         {1, 32, {{0, .1, 1, 1}, {.15, .5, 0, 1}}}, true},
        {"bandpass32", "32 1 3\n0 .1 .2 .35 .425 .5\n0 1 0\n10 1 10\n",
         {1, 32, {{0, .1, 0, 10}, {.2, .35, 1, 1}, {.425, .5, 0, 10}}}, true},
        {"differentiator32", "32 2 1\n0 .5\n1\n1\n",
         {2, 32, {{0, .5, 1, 1}}}, true},
        {"hilbert31", "31 3 1\n.05 .45\n1\n1\n",
         {3, 31, {{.05, .45, 1, 1}}}, true},
        {"multiband128", "128 1 5\n0 .05 .07 .15 .17 .25 .27 .35 .37 .5\n0 1 0 1 0\n1 1 1 1 1\n",
         {1, 128, {{0, .05, 0, 1}, {.07, .15, 1, 1}, {.17, .25, 0, 1}, {.27, .35, 1, 1}, {.37, .5, 0, 1}}},
         true},
        {"lowpass33", "33 1 2\n0 .1 .15 .5\n1 0\n1 1\n",
         {1, 33, {{0, .1, 1, 1}, {.15, .5, 0, 1}}}, false},
        {"differentiator3", "3 2 1\n0 .5\n1\n1\n",
         {2, 3, {{0, .5, 1, 1}}}, false},
        {"lowpass3", "3 1 2\n0 .2 .3 .5\n1 0\n1 1\n",
         {1, 3, {{0, .2, 1, 1}, {.3, .5, 0, 1}}}, false},
        {"lowpass128", "128 1 2\n0 .2 .21 .5\n1 0\n1 1\n",
         {1, 128, {{0, .2, 1, 1}, {.21, .5, 0, 1}}}, false},
        // The grid ends below 0.49: the series is found in a stretched variable.
        {"mapped_lowpass24", "24 1 2\n0 .15 .22 .4\n1 0\n1 3\n",
         {1, 24, {{0, .15, 1, 1}, {.22, .4, 0, 3}}}, false},
        {"hilbert32", "32 3 1\n.05 .45\n1\n1\n",
         {3, 32, {{.05, .45, 1, 1}}}, false},
        {"differentiator33", "33 2 1\n0 .45\n1\n1\n",
         {2, 33, {{0, .45, 1, 1}}}, false},
    };
    return table;
}

}  // namespace firtest
