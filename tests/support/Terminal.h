#pragma once

#include <string>
#include <vector>

namespace VqTest {

// What a terminal shows after it has received some bytes.
struct TerminalScreen {
    // The rows of the screen in view, top first, without their trailing blanks.
    std::vector<std::string> rows;
    // The alternate screen is in view (a full-screen program has not switched back).
    bool alternate = false;

    // The rows that hold anything but blanks, in order.
    std::vector<std::string> Text() const;
};

// Shows bytes as an xterm-like terminal of 80 x 24 does, from a cleared screen: tmux, on a
// server of its own, is the terminal; its pane is raw, so that the bytes reach it as they are.
// Throws std::runtime_error when tmux does not show them.
TerminalScreen ShowOnTerminal(const std::string& bytes);

} // namespace VqTest
