#pragma once

#include "vq/script/ScriptParser.h"

#include <string>

namespace VqTest {

// The interpreter with the five effects registered as the program registers them, reading a
// script of one scene (runtime 1000, active) through a file source in memory.
class EffectScript : public Vq::ScriptParser {
public:
    explicit EffectScript(const std::string& scene);

    // "tag message" of the fault, or "" when the script is taken.
    std::string Fault();
};

} // namespace VqTest
