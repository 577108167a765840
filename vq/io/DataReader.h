#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vq {

class MemFile;

// A source of named files. Each name is read once and cached; every caller of a name shares
// the one MemFile, which the reader owns until it is destroyed.
class DataReader {
public:
    DataReader() = default;
    virtual ~DataReader();
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    // Opens the source and fills the directory names.
    virtual void Init() = 0;
    // The cached file of that name, read on the first request (and again after a failed read).
    virtual MemFile* GetFile(const char* name);
    // Stores a new MemFile for name in the file cache, or throws and leaves the entry as it was.
    virtual void Read(const char* name) = 0;

protected:
    std::map<std::string, MemFile*> m_Files;
    std::vector<std::string> m_Names;
};

} // namespace Vq
