// Power and log10 per bin for the floating-point peers of the benchmark.
#pragma once

// spec: interleaved (re, im) pairs of bins 0..bins-1; out[k] = log10(re^2 + im^2).
void peerlog(const float* spec, int bins, float* out);
