// PNG: the bytes decoded as an image of the show, then uploaded as a texture. Before that,
// the checksum of every whole chunk is made right, so that a changed chunk reaches the decoder
// rather than stopping at its checksum test.
#include "FuzzTarget.h"

#include "vq/Exception.h"
#include "vq/io/loaders/Image.h"

#include <zlib.h>

namespace {

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// After the 8-byte signature: chunks of a 4-byte length, a 4-byte type, the data and the
// CRC-32 of type and data, all numbers big-endian.
void MendChecksums(std::uint8_t* png, std::size_t size)
{
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::uint32_t length = U32(png + at);
        if (length > size - at - 12)
            return;
        const uLong crc = crc32(crc32(0, nullptr, 0), png + at + 4, static_cast<uInt>(length + 4));
        std::uint8_t* out = png + at + 8 + length;
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + std::size_t(length);
    }
}

} // namespace

VQ_FUZZ_TARGET
{
    auto file = VqFuzz::InputFile(data, size);
    MendChecksums(reinterpret_cast<std::uint8_t*>(file->GetData()), static_cast<std::size_t>(file->GetLength()));
    try {
        Vq::Image image;
        image.Load("images/fuzz.png", file.get());
        image.MakeGL();
    } catch (const Vq::Exception&) {
    }
    return 0;
}
