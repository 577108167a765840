#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
    // The first key in key order that occurs anywhere in text as a plain substring (also inside
    // a word or a number), or null when none does. An empty key occurs in every text. Looks the
    // text's substrings up among the keys, so the cost follows the text, not the number of keys.
    // What is bounded is the bytes compared: never much more than searching the text for every
    // key would compare. Not the time: a lookup costs more per byte than a plain search, which
    // may also stop at its first hit (one key "z" in a text of 100,000 "a"s takes hundreds of
    // times as long as searching for it).
    const std::string* FirstKeyIn(std::string_view text) const;

private:
    // Transparent ordering, so that parts of a text are looked up without a copy.
    std::map<std::string, std::string, std::less<>> m_Entries;
};

} // namespace Vq
