#pragma once

#include <map>
#include <string>
#include <vector>

namespace VqTest {

// What a run of the fennix program left: its exit status (-1 when it did not exit normally),
// its standard output, how long it took and the most memory it held (its peak resident set,
// in KiB, as the system reports it for the child).
struct ProgramResult {
    int status;
    std::string output;
    long milliseconds;
    long peakKilobytes;
};

// Where the program writes.
enum class Output {
    // Its standard output goes to a pipe, which `output` holds; standard error is the test's.
    Pipe,
    // Standard output and standard error go to the pipe, in the order written.
    PipeWithErrors,
    // A pseudo-terminal of 80 x 24 with TERM=xterm is its standard input, output and error, as
    // when started from a terminal: `output` holds every byte that the terminal received.
    Terminal,
};

// Runs the fennix program (VQ_PROGRAM) with no arguments in directory dir, with the variables
// of `environment` set (an empty value unsets the variable) on top of the test's own. A run
// that has not ended after limitMilliseconds (when above 0) is killed: status -1.
ProgramResult RunProgram(const std::string& dir, const std::map<std::string, std::string>& environment = {},
                         long limitMilliseconds = 0, Output output = Output::Pipe);

// As RunProgram, for any command: its first word the program (looked up on PATH when it has no
// slash), then its arguments.
ProgramResult RunCommand(const std::vector<std::string>& command, const std::string& dir,
                         const std::map<std::string, std::string>& environment = {},
                         long limitMilliseconds = 0, Output output = Output::Pipe);

// The test's own ASAN_OPTIONS with the leak check at exit turned off, for a run of the program
// that opens its window: SDL_Quit unloads the OpenGL driver before the program ends, so that
// the check would take the driver's own allocations for leaks of no known library.
std::string WindowedAsanOptions();

} // namespace VqTest
