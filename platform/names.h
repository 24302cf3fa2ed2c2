#pragma once
// Item names are looked up without regard to (ASCII) letter case, by a hash of the
// lower-cased name, so a lookup costs the same however many items a list holds and builds
// no string.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brizolan {

constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits on every target
        for (char c : s) {
            h ^= static_cast<unsigned char>(AsciiLower(c));
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
        return true;
    }
};

template <class T>
using NameMap = std::unordered_map<std::string, T*, NameHash, NameEqual>;

}  // namespace brizolan
