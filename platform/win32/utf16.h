#pragma once
// UTF-8, the program's text, to and from the UTF-16 of Windows' calls.
#include <string>
#include <string_view>

namespace brizolan {

std::wstring Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::wstring_view utf16);

}  // namespace brizolan
