#include "platform/precision.h"

namespace brizolan {

void UseExtendedPrecision() {
#if defined(__x86_64__) || defined(__i386__)
    // Bits 8 and 9 of the control word: 00 24 bits, 10 53 bits, 11 64 bits.
    constexpr unsigned short kPrecisionBits = 0x300;
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    if ((control & kPrecisionBits) == kPrecisionBits) return;
    control |= kPrecisionBits;
    asm volatile("fldcw %0" : : "m"(control));
#endif
}

}  // namespace brizolan
