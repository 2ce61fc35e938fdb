/*
 * Asks the processor for AVX2 and FMA once and keeps the answer.
 */
#include "WideInstructions.h"

bool WideInstructions::available()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}
