#pragma once

// Debian builds the app for baseline x86-64; the hot loops also carry AVX2 versions, chosen here at
// run time, once per process.
namespace WideInstructions {

// Whether this machine runs AVX2 and FMA.
bool available();

}  // namespace WideInstructions
