#pragma once

#include "vq/Handler.h"
#include "vq/script/Map.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VqTest {

// Attribute name and text, in the order they are set.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// An effect filled the way the script interpreter fills it: the given handler attributes over
// the declared defaults, one node map (a copy of the node template) per entry of nodes with the
// given attributes over the defaults, then Init(), which may throw.
template <class T>
std::unique_ptr<T> MakeEffect(const Attributes& handler, const std::vector<Attributes>& nodes)
{
    auto effect = std::make_unique<T>();
    for (const auto& attribute : handler)
        effect->GetHandlerAttr()->Insert(attribute.first.c_str(), attribute.second.c_str());
    for (const Attributes& node : nodes) {
        Vq::Map* map = effect->CreateNodeAttr();
        for (const auto& attribute : node)
            map->Insert(attribute.first.c_str(), attribute.second.c_str());
    }
    effect->Init();
    return effect;
}

} // namespace VqTest
