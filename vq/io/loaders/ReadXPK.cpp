/*
 * Serves single entries out of an archive of zlib streams. Init finds the data start, reads the
 * directory into local variables and derives each stream's offset by adding up the stored sizes;
 * the members change only once all of that has succeeded, so a failed Init leaves them as they
 * were. Read depends on this index and finds no name before Init has run. It opens the archive
 * afresh, checks the entry's sizes before allocating anything for its data, and puts the inflated
 * result into the file cache.
 */
#include "vq/io/loaders/ReadXPK.h"

#include "vq/Exception.h"
#include "vq/io/MemFile.h"
#include "vq/io/loaders/Endian.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <zlib.h>

namespace Vq {

namespace {

struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Deflate turns one stored byte into at most 1032 bytes; an entry that claims more cannot
// inflate to its size.
constexpr unsigned long long kMaxInflateRatio = 1032;

// Opens path for binary reading and measures it; null when it cannot be opened or is no
// regular file (a directory or a device has no size to trust).
File OpenArchive(const std::string& path, long long& size)
{
    File file(fopen(path.c_str(), "rb"));
    struct stat info;
    // Measures the opened handle rather than the path, so the size belongs to the very file that
    // is read. On failure size stays untouched.
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    size = info.st_size;
    return file;
}

// Reads one little-endian 32-bit number; false at the end of the file.
bool ReadU32(FILE* file, unsigned long& value)
{
    // Exactly four bytes whatever the width of unsigned long, which is 8 bytes on many 64-bit
    // systems.
    uint32_t raw;
    if (fread(&raw, sizeof raw, 1, file) != 1)
        return false;
    value = kLittleEndianHost ? raw : endian_swap(raw);
    return true;
}

// The offset just past the first "xPk" of the file, or -1 when it holds none.
long long FindMarker(FILE* file)
{
    static const char kMarker[] = {'x', 'P', 'k'};
    std::vector<char> buffer(1 << 16);
    long long base = 0; // file offset of buffer[0]
    size_t kept = 0;    // bytes carried over from the last block, so a marker may straddle
    for (;;) {
        const size_t got = fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        if (got == 0)
            return -1;
        const size_t filled = kept + got;
        const char* begin = buffer.data();
        const char* end = begin + filled;
        const char* hit = std::search(begin, end, kMarker, kMarker + sizeof kMarker);
        // A marker at offset 100 gives 103. The file position is left anywhere past it, so the
        // caller has to seek.
        if (hit != end)
            return base + (hit - begin) + sizeof kMarker;
        // Two bytes are too few to hold a whole marker but enough to complete one split across
        // blocks. After a full first block of 65536 bytes, base becomes 65534 and the next read
        // fills in behind the two kept bytes.
        kept = std::min<size_t>(filled, sizeof kMarker - 1);
        memmove(buffer.data(), end - kept, kept);
        base += filled - kept;
    }
}

bool EndsWith(const std::string& text, const char* tail)
{
    const size_t n = strlen(tail);
    // The size test comes first, since size() - n would wrap for a text shorter than the tail.
    // Case counts: ".XPK" does not match ".xpk".
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

} // namespace

ReadXPK::ReadXPK(const char* path) : m_Path(path)
{
}

ReadXPK::~ReadXPK() = default;

void ReadXPK::Init()
{
    static const char* fn = "[ReadXPK::Init]";
    long long size = 0;
    File file = OpenArchive(m_Path, size);
    if (!file)
        throw Exception(fn, "Can't open archive " + m_Path + ".");

    long long start = 0;
    // An .xpk path has its data start at 0 and is not searched for a marker.
    if (!EndsWith(m_Path, ".xpk")) {
        start = FindMarker(file.get());
        if (start < 0)
            throw Exception(fn, "Can't find xpk data in \"" + m_Path + "\".");
    }

    const std::string cutShort = "Archive directory is cut short in " + m_Path + ".";
    unsigned long dirOffset = 0, count = 0;
    if (fseeko(file.get(), start, SEEK_SET) != 0 || !ReadU32(file.get(), dirOffset))
        throw Exception(fn, cutShort);
    // With start 103 and a directory offset of 500 the directory lies at 607. One that begins
    // exactly at the end of the file passes the test below, but reading its count then fails.
    const long long directory = start + 4 + static_cast<long long>(dirOffset);
    if (directory > size)
        throw Exception(fn, "Archive directory lies outside " + m_Path + ".");
    if (fseeko(file.get(), directory, SEEK_SET) != 0 || !ReadU32(file.get(), count))
        throw Exception(fn, cutShort);

    // Every record takes at least nine bytes, so a hostile count ends at the end of the file.
    std::vector<std::string> names;
    std::vector<unsigned long> unpackedSizes, storedSizes;
    for (unsigned long i = 0; i < count; ++i) {
        std::string name;
        int c;
        // c is an int so that EOF stays distinct from the byte 0xFF. A name may be empty but
        // cannot contain '$'.
        while ((c = fgetc(file.get())) != '$') {
            if (c == EOF)
                throw Exception(fn, cutShort);
            name += static_cast<char>(c);
        }
        unsigned long unpacked, stored;
        if (!ReadU32(file.get(), unpacked) || !ReadU32(file.get(), stored))
            throw Exception(fn, cutShort);
        names.push_back(std::move(name));
        unpackedSizes.push_back(unpacked);
        storedSizes.push_back(stored);
    }

    std::unordered_map<std::string, std::size_t> firstRecord;
    std::vector<unsigned long long> offsets;
    firstRecord.reserve(names.size());
    offsets.reserve(names.size());
    // Streams lie back to back, so for start 0 and stored sizes 10 and 20 the offsets are 4 and
    // 14. Records with a repeated name still count, or every later offset would be wrong. Nothing
    // is compared with the file size here; Read does that per entry.
    unsigned long long offset = static_cast<unsigned long long>(start) + 4;
    for (std::size_t i = 0; i < names.size(); ++i) {
        firstRecord.emplace(names[i], i); // keeps the first record of a name
        offsets.push_back(offset);
        offset += storedSizes[i];
    }

    m_Names = std::move(names);
    m_UnpackedSizes = std::move(unpackedSizes);
    m_StoredSizes = std::move(storedSizes);
    m_DirOffset = dirOffset;
    m_DataStart = static_cast<long>(start);
    m_FirstRecord = std::move(firstRecord);
    m_Offsets = std::move(offsets);
}

void ReadXPK::Read(const char* name)
{
    static const char* fn = "[ReadXPK::Read]";
    const auto cached = m_Files.find(name);
    // A null cache entry does not count as loaded; it is filled at the end.
    if (cached != m_Files.end() && cached->second)
        throw Exception(fn, std::string("File already loaded (") + name + ").");

    const auto found = m_FirstRecord.find(name);
    if (found == m_FirstRecord.end())
        throw Exception(fn, std::string("Could not find ") + name + ".");
    const size_t index = found->second;

    long long size = 0;
    File file = OpenArchive(m_Path, size);
    if (!file)
        throw Exception(fn, "Can't open archive " + m_Path + ".");

    const unsigned long long offset = m_Offsets[index];
    const unsigned long long stored = m_StoredSizes[index];
    const unsigned long long unpacked = m_UnpackedSizes[index];
    const std::string outside = std::string("Entry ") + name + " lies outside " + m_Path + ".";
    const std::string corrupt = std::string("Corrupt entry ") + name + ".";
    const std::string tooLarge = std::string("Entry ") + name + " is too large.";
    // The offset is tested first so that size - offset cannot wrap.
    if (offset > static_cast<unsigned long long>(size) || stored > size - offset)
        throw Exception(fn, outside);
    // Ten stored bytes may claim at most 10320 unpacked ones. The product of a 32-bit size and
    // 1032 fits in 64 bits.
    if (unpacked > kMaxInflateRatio * stored)
        throw Exception(fn, corrupt);
    // The MemFile takes its length as an int, so this must hold before the cast below.
    if (unpacked > INT_MAX)
        throw Exception(fn, tooLarge);

    std::unique_ptr<MemFile> memFile;
    try {
        std::vector<unsigned char> packed(stored);
        if (fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) != 0 ||
            fread(packed.data(), 1, packed.size(), file.get()) != packed.size())
            throw Exception(fn, outside);
        // The packed bytes are in memory, so the archive is closed before inflating.
        file.reset();

        std::unique_ptr<char[]> data(new char[unpacked]);
        // Goes in as the buffer's capacity and comes back as the bytes written. A stream that is
        // too long makes uncompress fail; one that is too short shows up as a different length.
        uLongf length = unpacked;
        if (uncompress(reinterpret_cast<Bytef*>(data.get()), &length, packed.data(), stored) != Z_OK ||
            length != unpacked)
            throw Exception(fn, corrupt);
        // data keeps owning the buffer until the MemFile exists, so an allocation failure here
        // still frees it.
        memFile = std::make_unique<MemFile>(data.get(), static_cast<int>(length));
        data.release();
    } catch (const std::bad_alloc&) {
        throw Exception(fn, tooLarge);
    }
    // The slot is fetched before memFile lets go, so the MemFile is not leaked if the insertion
    // throws. Earlier failures add no cache entry.
    MemFile*& slot = m_Files[name];
    slot = memFile.release();
}

} // namespace Vq
