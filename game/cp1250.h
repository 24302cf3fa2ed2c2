#pragma once
// The game's texts are Windows-1250 byte strings, one byte a character. They are written
// readably in the source as UTF-8 and converted here, once.
#include <string>
#include <string_view>

namespace brizolan {

using Bytes = std::string;  // Windows-1250

// UTF-8 to Windows-1250; a character the code page lacks becomes '?'.
Bytes ToCp1250(std::string_view utf8);
// Windows-1250 to UTF-8, for traces and messages.
std::string FromCp1250(std::string_view bytes);

}  // namespace brizolan
