#pragma once
// The window benchmarks (present_bench.cpp), which need a display and so are registered at
// run time rather than at start-up.

namespace brizolan::bench {

// Registers the presents into a real window, one per path, the window's ticks, its look at
// the events and its waits for a tick; does nothing where no X display can be reached
// (DISPLAY unset or SDL's video not starting).
void RegisterWindowBenchmarks();

}  // namespace brizolan::bench
