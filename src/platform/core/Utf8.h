#pragma once

#include <string>
#include <string_view>

namespace tw {

// Invalid or truncated sequences become U+FFFD, one per bad byte, so broken input still shows where it broke.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// Java strings are UTF-16; unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace tw
