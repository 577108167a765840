#pragma once

// Byte order of the archive and model files, which store numbers little-endian.

// The 32-bit value with its four bytes in reverse order.
unsigned long endian_swap(unsigned long value);
// The float whose four bytes, in memory order, are those of value reversed.
float swapendf32(float value);

namespace Vq {

// True where the host itself stores numbers little-endian, so file numbers need no swap.
constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

} // namespace Vq
