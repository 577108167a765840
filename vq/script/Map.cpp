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

const std::string* Map::FirstKeyIn(std::string_view text) const
{
    if (m_Entries.empty())
        return nullptr;
    // The empty key sorts first and occurs everywhere.
    if (m_Entries.begin()->first.empty())
        return &m_Entries.begin()->first;

    // A key sorts before every longer key it begins, so of the keys that the text holds at one
    // position, the shortest is the first: at each position it is enough to lengthen the part
    // looked up until it is a key, or until no key begins with it, or until it no longer sorts
    // before the best key found so far.
    const std::string* best = nullptr;
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (std::size_t length = 1; at + length <= text.size(); ++length) {
            const std::string_view part = text.substr(at, length);
            if (best && !(part < *best))
                break;
            const auto next = m_Entries.lower_bound(part);
            if (next == m_Entries.end())
                break;
            if (next->first == part) {
                best = &next->first;
                break;
            }
            if (std::string_view(next->first).substr(0, length) != part)
                break;
        }
    }
    return best;
}

} // namespace Vq
