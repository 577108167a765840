/*
 * Reverses the four bytes of a 32-bit integer by masks and shifts, and those of a float by
 * swapping them in a byte array.
 */
#include "vq/io/loaders/Endian.h"

#include <cstring>

unsigned long endian_swap(unsigned long value)
{
    // The masks also clear everything above 32 bits where unsigned long is wider: 0x11223344 gives
    // 0x44332211.
    return ((value & 0xFFul) << 24) | ((value & 0xFF00ul) << 8) | ((value >> 8) & 0xFF00ul) |
           ((value >> 24) & 0xFFul);
}

float swapendf32(float value)
{
    unsigned char bytes[sizeof value];
    memcpy(bytes, &value, sizeof value);
    for (unsigned i = 0; i < sizeof value / 2; ++i) {
        const unsigned char b = bytes[i];
        bytes[i] = bytes[sizeof value - 1 - i];
        bytes[sizeof value - 1 - i] = b;
    }
    memcpy(&value, bytes, sizeof value);
    return value;
}
