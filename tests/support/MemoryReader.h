#pragma once

#include "vq/io/DataReader.h"

#include <map>
#include <string>

namespace VqTest {

// A file source over named byte strings, for tests that need files without an archive.
// Counts the reads it serves; a name it lacks throws "[MemoryReader::Read]".
class MemoryReader : public Vq::DataReader {
public:
    explicit MemoryReader(std::map<std::string, std::string> files = {});

    void Init() override {}
    void Read(const char* name) override;

    void Add(const std::string& name, const std::string& bytes) { m_Sources[name] = bytes; }
    bool Has(const std::string& name) const { return m_Sources.count(name) != 0; }
    int Reads() const { return m_Reads; }

private:
    std::map<std::string, std::string> m_Sources;
    int m_Reads = 0;
};

} // namespace VqTest
