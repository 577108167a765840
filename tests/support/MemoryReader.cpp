/*
 * Serves files from a map of byte strings: Read looks a name up and leaves a new MemFile in
 * m_Files, the base class's table.
 */
#include "MemoryReader.h"

#include "vq/Exception.h"
#include "vq/io/MemFile.h"

#include <cstring>

namespace VqTest {

MemoryReader::MemoryReader(std::map<std::string, std::string> files) : m_Sources(std::move(files))
{
}

void MemoryReader::Read(const char* name)
{
    // Counted before the lookup, so a read that throws counts too.
    ++m_Reads;
    const auto source = m_Sources.find(name);
    if (source == m_Sources.end())
        throw Vq::Exception("[MemoryReader::Read]", std::string("Could not find ") + name + ".");
    char* bytes = new char[source->second.size()];
    memcpy(bytes, source->second.data(), source->second.size());
    m_Files[name] = new Vq::MemFile(bytes, static_cast<int>(source->second.size()));
}

} // namespace VqTest
