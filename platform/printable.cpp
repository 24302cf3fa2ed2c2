#include "platform/printable.h"

namespace brizolan {

std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A whole UTF-8 sequence of a printable character passes (the game's Czech texts);
        // a C1 control (U+0080 to U+009F), a broken sequence or a control byte is escaped.
        std::size_t length = c < 0x80         ? 1
                             : (c >> 5) == 6  ? 2
                             : (c >> 4) == 14 ? 3
                             : (c >> 3) == 30 ? 4
                                              : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        const bool control = length == 1
                                 ? c < 0x20 || c == 0x7f
                                 : c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (whole && !control) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        ++i;
    }
    return out;
}

}  // namespace brizolan
