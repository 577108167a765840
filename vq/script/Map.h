#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vq {

// Text attributes by name, kept in byte order of the keys ("B" < "_x" < "a" < "ab" < "b").
class Map {
public:
    // Sets or replaces the value of key.
    void Insert(const char* key, const char* value);
    // The value of key; a missing key is added with the empty text.
    const char* Get(const char* key);
    // Every key, ascending.
    std::vector<std::string> GetList() const;
    void Clear();
    // A new copy, owned by the caller.
    Map* Clone() const;

private:
    std::map<std::string, std::string> m_Entries;
};

} // namespace Vq
