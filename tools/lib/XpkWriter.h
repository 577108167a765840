#pragma once

#include <string>
#include <vector>

namespace VqTools {

// One file of an archive: its name in the archive and its bytes.
struct XpkEntry {
    std::string name;
    std::string data;
};

// The bytes of an .xpk archive holding the entries in the given order, each compressed with
// zlib: the directory offset, the streams back to back, the record count and the records
// (name, '$', unpacked size, stored size), numbers as 32-bit little-endian.
std::string BuildXpk(const std::vector<XpkEntry>& entries);

// Appends a 32-bit little-endian number to out.
void PutU32(std::string& out, unsigned long value);

} // namespace VqTools
