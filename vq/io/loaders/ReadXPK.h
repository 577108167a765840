#pragma once

#include "vq/io/DataReader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Vq {

// The file source over an .xpk archive. The archive is a file of its own (a path ending in
// ".xpk") or a block behind the first "xPk" inside another file. From its data start S:
//   S        D, the directory offset counted from S + 4
//   S + 4    one zlib stream per entry, back to back in directory order
//   S + 4 + D  N, then N records: name bytes, '$', unpacked size, stored size
// Numbers are 32-bit little-endian. Init() reads the directory once and indexes it (each name's
// first record, each record's offset); every Read opens the archive again, reads one entry's
// stream and inflates it into a new MemFile.
class ReadXPK : public DataReader {
public:
    explicit ReadXPK(const char* path);
    ~ReadXPK() override;

    // Finds the data start and reads the whole directory.
    void Init() override;
    // Inflates the entry called name into the file cache.
    void Read(const char* name) override;

private:
    std::vector<unsigned long> m_UnpackedSizes;
    std::vector<unsigned long> m_StoredSizes;
    std::string m_Path;
    unsigned long m_DirOffset = 0;
    long m_DataStart = 0;
    // Per name the index of its first record: a name that repeats serves its first record.
    std::unordered_map<std::string, std::size_t> m_FirstRecord;
    // Per record the offset of its stream, S + 4 plus the stored sizes of the records before it.
    std::vector<unsigned long long> m_Offsets;
};

} // namespace Vq
