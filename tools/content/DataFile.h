// The game's data files (.jsn): a 13-byte LZMA-alone header (properties, dictionary size, real decompressed size)
// followed by raw LZMA data of the scrambled UTF-8 JSON. Encoding is deterministic: fixed options, no end marker.
#pragma once

#include "content/Files.h"

#include <string>
#include <string_view>

namespace tw::content {

inline constexpr size_t kDataFileHeaderSize = 13;

Bytes EncodeDataFile(std::string_view json);

// Decodes a data file back to its JSON text (unscrambled); throws ContentError on anything that is not one.
std::string DecodeDataFile(const Bytes& file);

} // namespace tw::content
