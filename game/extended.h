#pragma once
// Extended precision as the game has always computed it: the x87 80-bit format, a 64-bit
// significand rounded to nearest, ties to even. Where long double is that format (x86) it is
// long double itself; elsewhere (WebAssembly's long double is a 128-bit float, which rounds
// differently) it is Float80, the few operations the game uses done in integers, so that
// every build gives the same positions bit for bit.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

namespace brizolan {

class Float80 {
  public:
    constexpr Float80() = default;
    // Exact: every double and every int has a 64-bit significand.
    Float80(double value) {  // NOLINT: converts implicitly, as a double converts to long double
        if (value == 0 || !std::isfinite(value)) {
            negative_ = std::signbit(value);
            return;
        }
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
        negative_ = value < 0;
        significand_ = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        exponent_ = exponent - 64;
    }
    Float80(int value) : Float80(static_cast<double>(value)) {}  // NOLINT: as above

    // Rounded to nearest, ties to even, as the x87 stores a double.
    explicit operator double() const {
        if (significand_ == 0) return negative_ ? -0.0 : 0.0;
        std::uint64_t kept = significand_ >> 11;
        const std::uint64_t rest = significand_ & 0x7FF;
        if (rest > 0x400 || (rest == 0x400 && (kept & 1))) ++kept;  // 2^53 stays exact
        const double magnitude = std::ldexp(static_cast<double>(kept), exponent_ + 11);
        return negative_ ? -magnitude : magnitude;
    }

    friend Float80 operator-(Float80 a) {
        a.negative_ = !a.negative_;
        return a;
    }
    friend Float80 operator+(const Float80& a, const Float80& b) { return Add(a, b); }
    friend Float80 operator-(const Float80& a, const Float80& b) { return Add(a, -b); }
    friend Float80 operator/(const Float80& a, const Float80& b) { return Divide(a, b); }
    friend bool operator<(const Float80& a, const Float80& b) { return Compare(a, b) < 0; }
    friend bool operator>(const Float80& a, const Float80& b) { return Compare(a, b) > 0; }
    friend bool operator==(const Float80& a, const Float80& b) { return Compare(a, b) == 0; }

  private:
    using Wide = unsigned __int128;

    // value = significand * 2^exponent; the significand has its top bit set, or is 0.
    bool negative_ = false;
    std::uint64_t significand_ = 0;
    int exponent_ = 0;

    // Rounds value * 2^exponent to 64 bits (sticky: nonzero bits lay below value's last).
    static Float80 Round(bool negative, Wide value, int exponent, bool sticky) {
        Float80 r;
        if (value == 0) return r;  // an exact zero sum is +0 when rounding to nearest
        r.negative_ = negative;
        const int top = value >> 64
                            ? 127 - std::countl_zero(static_cast<std::uint64_t>(value >> 64))
                            : 63 - std::countl_zero(static_cast<std::uint64_t>(value));
        const int shift = top - 63;
        if (shift <= 0) {
            r.significand_ = static_cast<std::uint64_t>(value) << -shift;
            r.exponent_ = exponent + shift;
            return r;  // a sticky bit never comes with this little of a value
        }
        std::uint64_t kept = static_cast<std::uint64_t>(value >> shift);
        const Wide rest = value & ((Wide{1} << shift) - 1);
        const Wide half = Wide{1} << (shift - 1);
        const bool above = rest > half || (rest == half && sticky);
        if (above || (rest == half && !sticky && (kept & 1))) ++kept;
        r.exponent_ = exponent + shift;
        if (kept == 0) {  // carried out of the 64 bits
            kept = std::uint64_t{1} << 63;
            ++r.exponent_;
        }
        r.significand_ = kept;
        return r;
    }

    static bool MagnitudeBelow(const Float80& a, const Float80& b) {
        if (a.significand_ == 0 || b.significand_ == 0) return a.significand_ < b.significand_;
        return a.exponent_ != b.exponent_ ? a.exponent_ < b.exponent_
                                          : a.significand_ < b.significand_;
    }

    static Float80 Add(Float80 a, Float80 b) {
        if (MagnitudeBelow(a, b)) std::swap(a, b);
        if (b.significand_ == 0)
            return a.significand_ == 0 && a.negative_ != b.negative_ ? Float80{} : a;
        // Both in 127 bits with a free top bit, the smaller shifted to the larger's exponent;
        // the bits shifted out of it are kept as one sticky bit at the bottom.
        const Wide big = Wide{a.significand_} << 63;
        const int distance = a.exponent_ - b.exponent_;
        Wide small = 0;
        bool lost = true;
        if (distance < 127) {
            const Wide full = Wide{b.significand_} << 63;
            small = full >> distance;
            lost = distance > 0 && (full & ((Wide{1} << distance) - 1)) != 0;
        }
        small |= lost ? 1 : 0;
        const Wide sum = a.negative_ == b.negative_ ? big + small : big - small;
        return Round(a.negative_, sum, a.exponent_ - 63, false);
    }

    static Float80 Divide(const Float80& a, const Float80& b) {
        Float80 r;
        r.negative_ = a.negative_ != b.negative_;
        if (a.significand_ == 0 || b.significand_ == 0) return r;  // no division by zero here
        // The quotient of the significands lies in (2^63, 2^65); two more bits of it and
        // whether anything remains are enough to round it.
        const Wide numerator = Wide{a.significand_} << 64;
        const Wide quotient = numerator / b.significand_;
        const Wide rest = (numerator % b.significand_) << 2;
        const Wide more = quotient << 2 | rest / b.significand_;
        const bool remainder = rest % b.significand_ != 0;
        return Round(r.negative_, more, a.exponent_ - b.exponent_ - 66, remainder);
    }

    static int Compare(const Float80& a, const Float80& b) {
        const bool aZero = a.significand_ == 0, bZero = b.significand_ == 0;
        if (aZero && bZero) return 0;
        const bool aNegative = a.negative_ && !aZero, bNegative = b.negative_ && !bZero;
        if (aNegative != bNegative) return aNegative ? -1 : 1;
        const int magnitude = MagnitudeBelow(a, b) ? -1 : MagnitudeBelow(b, a) ? 1 : 0;
        return aNegative ? -magnitude : magnitude;
    }
};

#if LDBL_MANT_DIG == 64
using Extended = long double;
#else
using Extended = Float80;
#endif

}  // namespace brizolan
