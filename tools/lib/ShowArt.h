#pragma once

#include <string>

namespace VqTools {

// The sample show's pictures, each the bytes of a PNG file, drawn here from shapes and
// formulas. The sizes are powers of two.

// 512 x 128 RGBA: the word FENNIX in slanted block letters, chrome-coloured (pale blue above
// the middle, orange below), in a soft orange halo on a transparent ground.
std::string Logo();

// 256 x 256 RGB: a night sky from deep blue at the top to a glowing orange horizon 70 % of
// the way down, dark purple below it, a scatter of faint stars above.
std::string Sky();

// 256 x 256 RGBA: a setting sun, a disc from yellow at the top to magenta at the bottom whose
// lower half is cut by transparent bands that widen downwards, in a faint glow.
std::string Sun();

// 256 x 256 RGBA: a floor of 8 x 8 neon cells, magenta lines on a dark violet ground, opaque
// at the bottom edge and fading out to nothing towards the top.
std::string Grid();

// 256 x 256 RGBA: five thin concentric rings broken into arcs, from magenta inside to cyan
// outside, each in a faint glow, on a transparent ground.
std::string Halo();

// 128 x 128 RGB: a colour plasma of overlapping sine waves.
std::string Plasma();

// 128 x 128 RGBA: a white four-pointed sparkle, long thin rays about a round core, its alpha
// falling off to 0 at the edge.
std::string Sparkle();

} // namespace VqTools
