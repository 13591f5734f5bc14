// The widest vector instructions this processor and its system run, for
// the scans that come in several widths. Asked of the processor on first
// use, without the compiler runtime's start-up detection (which every
// process would pay for before main).
#pragma once

enum class VectorWidth { Sse2, Avx2, Avx512bw };

VectorWidth vector_width();

// Whether the processor has the byte shuffle of SSSE3 (every processor with
// AVX2 has it; some with SSE2 alone do too).
bool has_byte_shuffle();
