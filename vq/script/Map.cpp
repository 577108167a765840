#include "vq/script/Map.h"

#include <algorithm>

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

    // Every key in order, searched for in the whole text. The lookups below give up for it once
    // they have compared about as many bytes as it would, so that for no text and no set of keys
    // do they compare many more bytes than the walk; short tables usually end here.
    const auto walk = [&]() -> const std::string* {
        for (const auto& entry : m_Entries)
            if (text.find(entry.first) != std::string_view::npos)
                return &entry.first;
        return nullptr;
    };
    const std::size_t walkBytes = m_Entries.size() * (text.size() + 1);
    std::size_t depth = 1; // comparisons a lookup makes, about
    for (std::size_t n = m_Entries.size(); n > 1; n /= 2)
        ++depth;
    std::size_t bytes = 0;

    // A key sorts before every longer key it begins, so of the keys that the text holds at one
    // position, the shortest is the first. At each position the part of the text looked up
    // grows until it is a key, no key begins with it, or it no longer sorts before the best key
    // found so far. The first key not below the part tells how far to grow: no key ends where
    // the text still agrees with it.
    const std::string* best = nullptr;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        for (std::size_t length = 1; length <= rest.size();) {
            const std::string_view part = rest.substr(0, length);
            if (best && !(part < *best))
                break;
            bytes += depth * length;
            if (bytes > walkBytes)
                return walk();
            const auto next = m_Entries.lower_bound(part);
            if (next == m_Entries.end())
                break;
            const std::string& key = next->first;
            const auto end = key.begin() + static_cast<std::ptrdiff_t>(std::min(key.size(), rest.size()));
            const std::size_t same = static_cast<std::size_t>(std::mismatch(key.begin(), end, rest.begin()).first - key.begin());
            bytes += same;
            if (same == key.size()) {
                best = &key;
                break;
            }
            if (same < length)
                break; // no key begins with the part
            length = same + 1;
        }
    }
    return best;
}

} // namespace Vq
