// The hot loops are also built for AVX2, which is picked at run time where
// the processor has it. Clang does not clone function templates: a clang
// build (the fuzz targets) keeps the portable loops only.
#pragma once

#if defined(__clang__)
#define SONDE_AVX2_CLONES
#else
#define SONDE_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
