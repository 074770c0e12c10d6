# Sourced by the benchmark scripts: one line naming the processor, its
# AVX2 and AVX-512 and the signal path the analyzer's automatic choice
# takes on it (TARVO_DSP_PATH=avx2 or plain holds it to that path).
processor_line() {
  local model flags path
  # awk stops at the first match itself: a pipe into head would end the
  # reader early, which the scripts' pipefail takes for a failure.
  model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
  flags=" $(awk -F': ' '/^flags/ { print $2; exit }' /proc/cpuinfo) "
  local has512=yes f
  for f in avx512f avx512bw avx512vl avx512cd avx512vbmi avx512_vnni; do
    [[ $flags == *" $f "* ]] || has512=no
  done
  local has2=no
  [[ $flags == *" avx2 "* ]] && has2=yes
  case "${TARVO_DSP_PATH:-}" in
    plain) path=plain ;;
    avx2) path=AVX2 ;;
    *) path=plain; [ "$has2" = yes ] && path=AVX2; [ "$has2" = yes ] && [ "$has512" = yes ] && path=AVX-512 ;;
  esac
  [ "$has2" = no ] && path=plain
  echo "processor: ${model:-unknown}; avx2: $has2; avx512 (f bw vl cd vbmi vnni): $has512; signal path: $path${TARVO_DSP_PATH:+ (TARVO_DSP_PATH=$TARVO_DSP_PATH)}"
}
