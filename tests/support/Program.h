#pragma once

#include <map>
#include <string>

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
    // A pseudo-terminal of 80 x 24 with TERM=xterm is its standard input, output and error, as
    // when started from a terminal: `output` holds every byte that the terminal received.
    Terminal,
};

// Runs the fennix program (VQ_PROGRAM) with no arguments in directory dir, with the variables
// of `environment` set (an empty value unsets the variable) on top of the test's own. A run
// that has not ended after limitMilliseconds (when above 0) is killed: status -1.
ProgramResult RunProgram(const std::string& dir, const std::map<std::string, std::string>& environment = {},
                         long limitMilliseconds = 0, Output output = Output::Pipe);

} // namespace VqTest
