// Power and log10 per bin for the floating-point peers of the benchmark.
#pragma once

// bins_ri: interleaved (re, im) pairs of bins 0..bins-1; out[k] = log10(re^2 + im^2).
void peerlog(const float* bins_ri, int bins, float* out);
