// The byte scrambler of the data files and the player record. The game and the content tool both
// include this header, so the three constants can only ever agree.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scrambler {

inline constexpr uint8_t A = 0x5A;
inline constexpr uint8_t B = 0x3D;
inline constexpr uint8_t C = 0xC7;

// Unscramble one byte: ((b ^ A) + B) ^ C, modulo 256.
constexpr uint8_t Unscramble(uint8_t b) { return static_cast<uint8_t>(static_cast<uint8_t>((b ^ A) + B) ^ C); }
// Scramble one byte: ((b ^ C) - B) ^ A, the exact inverse.
constexpr uint8_t Scramble(uint8_t b) { return static_cast<uint8_t>(static_cast<uint8_t>((b ^ C) - B) ^ A); }

inline void UnscrambleInPlace(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) data[i] = Unscramble(data[i]);
}
inline void ScrambleInPlace(uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) data[i] = Scramble(data[i]);
}

} // namespace scrambler
