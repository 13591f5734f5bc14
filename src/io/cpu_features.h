// The widest vector instructions this processor and its system run, for
// the scans that come in several widths. Asked of the processor on first
// use, without the compiler runtime's start-up detection (which every
// process would pay for before main).
#pragma once

enum class VectorWidth { Sse2, Avx2, Avx512bw };

VectorWidth vector_width();
