/*
 * Looks files up by name in a cache that the derived class's Read fills on a miss.
 */
#include "vq/io/DataReader.h"

#include "vq/io/MemFile.h"

namespace Vq {

DataReader::~DataReader()
{
    for (auto& entry : m_Files)
        delete entry.second;
}

MemFile* DataReader::GetFile(const char* name)
{
    MemFile*& file = m_Files[name];
    if (!file)
        Read(name);
    return m_Files[name];
}

} // namespace Vq
