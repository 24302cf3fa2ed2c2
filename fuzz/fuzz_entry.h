#pragma once
// libFuzzer's entries, which each fuzz target defines and libFuzzer calls; it gives no header
// of its own for them.
#include <cstddef>
#include <cstdint>

// Runs the target on one input; answers 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Called once before the first input, where the target defines it; answers 0.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
