/*
 * Builds an archive in memory: BuildXpk compresses each entry through XpkStream and collects
 * streams and directory separately, since the directory's position is known only after the last
 * stream. EmbedXpk can then append the result to a host's bytes.
 */
#include "tools/lib/XpkWriter.h"

#include <stdexcept>
#include <zlib.h>

namespace VqTools {

void PutU32(std::string& out, unsigned long value)
{
    // Bits above the 32nd are dropped silently, so BuildXpk checks sizes itself.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

namespace {

// Archive numbers are 32 bits wide.
constexpr unsigned long long kMaxU32 = 0xFFFFFFFFull;

} // namespace

std::string XpkStream(const std::string& data)
{
    // Goes in as the buffer's capacity, zlib's worst case, and comes back as the length used.
    uLongf stored = compressBound(data.size());
    std::string packed(stored, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &stored, reinterpret_cast<const Bytef*>(data.data()),
                  data.size(), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress an entry");
    packed.resize(stored);
    return packed;
}

std::string BuildXpk(const std::vector<XpkEntry>& entries)
{
    std::string streams, directory;
    PutU32(directory, entries.size());
    for (const XpkEntry& entry : entries) {
        if (entry.name.find('$') != std::string::npos)
            throw std::runtime_error("an archive name cannot hold '$': " + entry.name);
        if (entry.data.size() > kMaxU32)
            throw std::runtime_error("an archive entry cannot exceed 4 GiB: " + entry.name);
        std::string packed;
        try {
            packed = XpkStream(entry.data);
        } catch (const std::runtime_error&) {
            throw std::runtime_error("zlib could not compress " + entry.name);
        }
        streams += packed;
        directory += entry.name + '$';
        PutU32(directory, entry.data.size());
        PutU32(directory, packed.size());
    }
    // This limit on the total also covers each stored size written above.
    if (streams.size() > kMaxU32)
        throw std::runtime_error("the compressed entries of an archive cannot exceed 4 GiB");
    std::string archive;
    // Counts from behind this field: with 100 bytes of streams the directory starts at byte 104.
    PutU32(archive, streams.size());
    return archive + streams + directory;
}

std::string EmbedXpk(const std::string& host, const std::string& archive)
{
    // The marker's characters all differ, so a host ending in part of it cannot form an earlier
    // match.
    if (host.find(kXpkMarker) != std::string::npos)
        throw std::runtime_error("the host file already holds the archive marker \"xPk\"");
    return host + kXpkMarker + archive;
}

} // namespace VqTools
