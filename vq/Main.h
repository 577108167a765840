#pragma once

namespace Vq {

class ScriptParser;

// Registers the show's five effects with the interpreter under their element names, in the
// order "image", "camera", "model", "spikeball", "multicube". The entry point does it for the
// show; anything else that reads scripts as the show does calls the same.
void RegisterEffects(ScriptParser& parser);

} // namespace Vq
