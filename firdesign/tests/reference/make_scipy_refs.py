#!/usr/bin/env python3
"""Makes scipy_refs.h: SciPy's remez designs of the filters that the
double-precision tests design, and the deviation each reaches.

Run once by hand, from this folder, with SciPy installed (Debian's
python3-scipy); neither the build nor the tests need it:

    python3 make_scipy_refs.py > scipy_refs.h

Each design is made by scipy.signal.remez with the same grid density (16)
and the same bands, values and weights as the dialogue's replies. Its
deviation is the largest weighted error of SciPy's taps on the grid the
designer builds for the design (16 points per cosine term, each band
walked from its lower edge, the last point on its upper edge; f = 0 left
out of a differentiator's or Hilbert transformer's first band, f = 0.5 out
where the response is always 0 there), with the designer's weights (a
differentiator's weight divided by f).
"""
import math
import sys

import numpy as np
import scipy
from scipy.signal import remez

# name, filter length, type (1 multiple-band, 2 differentiator, 3 Hilbert),
# edges, values, weights, whether SciPy's taps are kept in the table too.
DESIGNS = [
    ("lowpass60", 60, 1, [0, .1, .15, .4], [1, 0], [1, 1], False),
    ("lowpass50", 50, 1, [0, .1, .15, .4], [1, 0], [1, 1], False),
    ("highpass61", 61, 1, [.1, .2, .25, .5], [0, 1], [1, 1], False),
    ("lowpass64", 64, 1, [0, .1, .3, .5], [1, 0], [1, 1], False),
    ("lowpass96", 96, 1, [0, .2, .3, .5], [1, 0], [1, 1], False),
    ("lowpass128", 128, 1, [0, .02, .132, .5], [1, 0], [1, 1], False),
    ("highpass101", 101, 1, [0, .001, .05, .5], [0, 1], [1, 1], False),
    ("inverting32", 32, 1, [0, .1, .2, .5], [-5, 0], [1, 1], True),
    ("hilbert128", 128, 3, [.05, .5], [1], [1], False),
    ("hilbert128_02", 128, 3, [.02, .5], [1], [1], False),
    ("differentiator127", 127, 2, [.01, .45], [1], [1], False),
    # SciPy's own remez tests.
    ("scipy_hilbert11", 11, 3, [.1, .4], [1], [1], False),
    ("scipy_lowpass12", 12, 1, [0, .15, .25, .5], [1, 0], [1, 1], False),
    ("scipy_highpass21", 21, 1, [0, .4, .45, .5], [0, 1], [1, 1], False),
]

KIND = {1: "bandpass", 2: "differentiator", 3: "hilbert"}


def designer_grid(n, ftype, edges, values, weights):
    """The grid, desired values and weights the designer measures on."""
    anti = ftype != 1
    odd = n % 2
    r = n // 2 + (1 if odd and not anti else 0)
    step = 0.5 / (16 * r)
    f, d, w = [], [], []
    for b in range(len(values)):
        lo, hi = edges[2 * b], edges[2 * b + 1]
        x = lo
        if b == 0 and anti and lo < step:
            x = step
        band = []
        while True:
            band.append(x)
            x += step
            if not x <= hi:
                break
        band[-1] = hi
        for x in band:
            f.append(x)
            d.append(values[b] * x if ftype == 2 else values[b])
            w.append(weights[b] / x if ftype == 2 and values[b] >= 1e-4 else weights[b])
    if anti == (odd == 1) and f[-1] > 0.5 - step:
        f, d, w = f[:-1], d[:-1], w[:-1]
    return np.array(f), np.array(d), np.array(w)


def amplitude(h, f, anti):
    n = len(h)
    c = (n - 1) / 2
    k = np.arange(n)
    if anti:
        return (h[None, :] * np.sin(2 * np.pi * f[:, None] * (c - k))).sum(1)
    return (h[None, :] * np.cos(2 * np.pi * f[:, None] * (k - c))).sum(1)


def main():
    out = sys.stdout
    out.write("// Made by make_scipy_refs.py with SciPy %s; do not edit.\n" % scipy.__version__)
    out.write("// SciPy's remez designs and the deviation each reaches on the designer's grid.\n")
    out.write("#pragma once\n\n#include <vector>\n\nnamespace firtest {\n\n")
    out.write("struct ScipyRef {\n    const char* name;\n    const char* input;   // the dialogue's replies\n")
    out.write("    double deviation;    // SciPy's taps on the designer's grid\n")
    out.write("    std::vector<double> taps;   // SciPy's taps, kept for some designs\n};\n\n")
    out.write("inline const std::vector<ScipyRef>& scipy_refs()\n{\n    static const std::vector<ScipyRef> table = {\n")
    for name, n, ftype, edges, values, weights, keep in DESIGNS:
        h = remez(n, edges, values, weight=weights, type=KIND[ftype], grid_density=16, fs=1, maxiter=100)
        f, d, w = designer_grid(n, ftype, edges, values, weights)
        dev = float(np.max(np.abs((amplitude(h, f, ftype != 1) - d) * w)))
        fmt = lambda v: ("%g" % v)
        reply = "%d,%d,%d\\n%s\\n%s\\n%s\\n" % (n, ftype, len(values), " ".join(fmt(e) for e in edges),
                                              " ".join(fmt(v) for v in values), " ".join(fmt(v) for v in weights))
        taps = "{" + ", ".join("%.17g" % t for t in h) + "}" if keep else "{}"
        out.write('        {"%s", "%s", %.9e,\n         %s},\n' % (name, reply, dev, taps))
    out.write("    };\n    return table;\n}\n\n}  // namespace firtest\n")


if __name__ == "__main__":
    main()
