/*
 * Runs bytes through a real terminal emulator and reads back the screen. A shell command starts a
 * tmux server on a private socket, and its results come back through files in a temporary
 * directory.
 */
#include "Terminal.h"

#include "TempDir.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace VqTest {

std::vector<std::string> TerminalScreen::Text() const
{
    std::vector<std::string> text;
    for (const std::string& row : rows)
        if (row.find_first_not_of(' ') != std::string::npos)
            text.push_back(row);
    return text;
}

TerminalScreen ShowOnTerminal(const std::string& bytes)
{
    TempDir dir;
    const std::string shown = dir.Write("bytes", bytes);
    const std::string tmux = "tmux -S '" + dir / "socket" + "' -f /dev/null";
    // The pane writes the bytes to its terminal, says so, and stays until the server ends.
    const std::string pane = "stty raw -echo; cat '" + shown + "'; " + tmux + " wait-for -S shown; exec sleep 600";
    // The wait ends when the pane signals that cat has finished, or fails after 30 s. The status
    // is saved before kill-server, whose own result would otherwise replace it.
    const std::string commands =
        "unset TMUX; " + tmux + " new-session -d -x 80 -y 24 \"" + pane + "\" && timeout 30 " + tmux +
        " wait-for shown && " + tmux + " capture-pane -p > '" + dir / "rows" + "' && " + tmux +
        " display-message -p '#{alternate_on}' > '" + dir / "alternate" + "'; status=$?; " + tmux +
        " kill-server; exit $status";
    if (std::system(commands.c_str()) != 0)
        throw std::runtime_error("tmux did not show the bytes");
    TerminalScreen screen;
    std::istringstream rows(ReadFile(dir / "rows"));
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row stays in
    // the list as an empty string.
    for (std::string row; std::getline(rows, row);)
        screen.rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    screen.alternate = ReadFile(dir / "alternate") == "1\n";
    return screen;
}

} // namespace VqTest
