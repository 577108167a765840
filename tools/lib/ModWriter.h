#pragma once

#include <string>

namespace VqTools {

// Rows of a module play at speed 6 and 125 BPM: 0.12 s each, 64 to a pattern.
constexpr double kModRowSeconds = 0.12;
// The longest song BuildMod writes: a full order list of 128 patterns.
constexpr double kModMaxSeconds = 128 * 64 * kModRowSeconds;

// The bytes of a four-channel ProTracker module ("M.K.") that plays for about `seconds`
// seconds (rounded to whole rows, at least one) and then ends: an A minor tune over
// Am-F-C-G, with a plucked bass, an arpeggiated chord, a lead melody and drums, all from
// samples synthesised here. An intro pattern, then verses, choruses and a breakdown in turn.
// Throws std::invalid_argument for a length not above 0 or above kModMaxSeconds.
std::string BuildMod(double seconds, const std::string& title = "fennix");

} // namespace VqTools
