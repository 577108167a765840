#pragma once

#include <string>

namespace VqTest {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path of name inside the directory.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }
    // Writes bytes to name inside the directory (creating its parent folders) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_Path;
};

// The whole content of the file at path; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace VqTest
