#pragma once
// The mixer's three resampler calls, where libsamplerate is not: the Windows sound device
// is opened at the mixer's own rate (waveOut converts to the hardware's), so the mixer
// never makes a resampler, and src_new says that none can be made.
struct SRC_STATE_tag;
using SRC_STATE = SRC_STATE_tag;

struct SRC_DATA {
    const float* data_in = nullptr;
    float* data_out = nullptr;
    long input_frames = 0, output_frames = 0;
    long input_frames_used = 0, output_frames_gen = 0;
    int end_of_input = 0;
    double src_ratio = 1.0;
};

enum { SRC_SINC_BEST_QUALITY = 0, SRC_SINC_MEDIUM_QUALITY = 1, SRC_SINC_FASTEST = 2 };

inline SRC_STATE* src_new(int /*converter*/, int /*channels*/, int* error) {
    if (error) *error = 1;
    return nullptr;
}
inline SRC_STATE* src_delete(SRC_STATE*) {
    return nullptr;
}
inline int src_process(SRC_STATE*, SRC_DATA*) {
    return 1;
}
