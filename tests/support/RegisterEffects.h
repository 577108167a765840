#pragma once

namespace Vq {
class ScriptParser;
}

namespace VqTest {

// Registers the five effects with the interpreter as the program's entry point does: "image",
// "camera", "model", "spikeball", "multicube", in that order.
void RegisterEffects(Vq::ScriptParser& parser);

} // namespace VqTest
