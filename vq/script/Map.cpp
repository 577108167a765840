#include "vq/script/Map.h"

namespace Vq {

void Map::Insert(const char* key, const char* value)
{
    m_Entries[key] = value;
}

const char* Map::Get(const char* key)
{
    return m_Entries[key].c_str();
}

std::vector<std::string> Map::GetList() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Entries.size());
    for (const auto& entry : m_Entries)
        keys.push_back(entry.first);
    return keys;
}

void Map::Clear()
{
    m_Entries.clear();
}

Map* Map::Clone() const
{
    Map* copy = new Map;
    copy->m_Entries = m_Entries;
    return copy;
}

} // namespace Vq
