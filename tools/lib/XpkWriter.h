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
// (name, '$', unpacked size, stored size), numbers as 32-bit little-endian. Names may repeat;
// a name holding '$' or a size beyond 32 bits throws std::runtime_error.
std::string BuildXpk(const std::vector<XpkEntry>& entries);

// The zlib stream that BuildXpk stores for an entry of these bytes; throws std::runtime_error
// when zlib refuses them.
std::string XpkStream(const std::string& data);

// The three bytes behind which an archive inside another file begins.
constexpr const char* kXpkMarker = "xPk";

// The host's bytes, the marker and the archive: the reader finds such an archive at the first
// marker of the file, so a host that holds the marker already is refused (std::runtime_error).
std::string EmbedXpk(const std::string& host, const std::string& archive);

// Appends a 32-bit little-endian number to out.
void PutU32(std::string& out, unsigned long value);

} // namespace VqTools
