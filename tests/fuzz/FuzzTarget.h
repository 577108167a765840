#pragma once

// The entry point of one fuzz target. libFuzzer calls LLVMFuzzerTestOneInput; the replay
// test links every target into one program, each compiled with VQ_FUZZ_ENTRY set to a name
// of its own (tests/FuzzRegressionTest.cpp).
#include <cstddef>
#include <cstdint>

#ifndef VQ_FUZZ_ENTRY
#define VQ_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

#define VQ_FUZZ_TARGET extern "C" int VQ_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size)

#include "vq/io/MemFile.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace VqFuzz {

// The input as a file of the show; inputs beyond a MemFile's int length are cut there.
inline std::unique_ptr<Vq::MemFile> InputFile(const std::uint8_t* data, std::size_t size)
{
    const int length = size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    char* bytes = new char[length];
    if (length > 0)
        memcpy(bytes, data, length);
    return std::make_unique<Vq::MemFile>(bytes, length);
}

// The input as text.
inline std::string InputText(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace VqFuzz
