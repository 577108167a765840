// tools/fuzz.sh run on stand-ins of the fuzz targets (VQ_FUZZ_PREBUILT): small shell scripts
// that read their options and folders as libFuzzer does and then pass, crash on a seed or while
// fuzzing, leak, run out of memory or time out as libFuzzer reports it. Whatever they do, the
// script reports every one of them, prints each input they left as hex, leaves none of them
// running and exits non-zero on any failure.
#include "support/Program.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What every stand-in does first: records its process id in pids/<name>, reads the options and
// the folders it is given (its corpus, then its seeds), and defines what its behaviour uses.
const char* const kStandInStart = R"sh(here=$(cd "$(dirname "$0")" && pwd)
name=${0##*/fuzz_}
echo $$ >"$here/pids/$name"
prefix=./ seconds=0 seeds=
for arg in "$@"; do
  case $arg in
    -artifact_prefix=*) prefix=${arg#*=} ;;
    -max_total_time=*) seconds=${arg#*=} ;;
    -*) ;;
    *) seeds=$arg ;;
  esac
done
echo "INFO: Seed: 1"
# Progress lines as libFuzzer prints them, one per execution count given.
progress() {
  for n in "$@"; do
    printf '#%s\tNEW    cov: %s ft: %s corp: 1/4b lim: 4 exec/s: 0 rss: 30Mb\n' "$n" $((n + 10)) $((n + 20))
  done
}
# Leaves the file as the input of a finding of the kind given (crash, leak, oom, timeout).
artifact() {
  hash=$(sha1sum <"$2" | cut -d' ' -f1)
  cp "$2" "$prefix$1-$hash"
  echo "artifact_prefix='$prefix'; Test unit written to $prefix$1-$hash"
}
)sh";

// A stand-in: its target name, what it does (shell, after kStandInStart; none: no program),
// the report line expected for it, and for a failing one the kind and bytes of the input it
// leaves (a seed of its own corpus, or inputs/<name>).
struct StandIn {
    const char* name;
    const char* behaviour;
    const char* line;
    const char* kind;
    std::string input;
};

const std::vector<StandIn> kStandIns = {
    {"pass", R"sh(progress 2 64; echo "Done 64 runs in $seconds second(s)")sh",
     "fuzz_pass: #64 cov: 74 ft: 84; Done 64 runs in 1 second(s)", nullptr, ""},
    // Crashes on its first seed, before any progress line.
    {"seedcrash", R"sh(for seed in "$seeds"/*; do
  echo "==$$==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011"
  artifact crash "$seed"
  exit 1
done)sh",
     "fuzz_seedcrash: no cov: line; no Done line, exit status 1", "crash",
     std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    // Still running when seedcrash has failed: it ends only a second after seedcrash's input is
    // there.
    {"slow", R"sh(if [ -d "$prefix../seedcrash" ]; then
  for _ in $(seq 100); do ! ls "$prefix"../seedcrash/crash-* >/dev/null 2>&1 || break; sleep 0.1; done
  sleep 1
fi
progress 2 32; echo "Done 32 runs in $seconds second(s)")sh",
     "fuzz_slow: #32 cov: 42 ft: 52; Done 32 runs in 1 second(s)", nullptr, ""},
    {"fuzzcrash", R"sh(progress 2 16
echo "==$$==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
artifact crash "$here/inputs/$name"; exit 1)sh",
     "fuzz_fuzzcrash: #16 cov: 26 ft: 36; no Done line, exit status 1", "crash", "<show width=\"\xff\"/>"},
    {"leak", R"sh(progress 2 12
echo "==$$==ERROR: LeakSanitizer: detected memory leaks"
artifact leak "$here/inputs/$name"; exit 1)sh",
     "fuzz_leak: #12 cov: 22 ft: 32; no Done line, exit status 1", "leak", "MS3D000000\x04"},
    {"oom", R"sh(progress 2 8
echo "==$$== ERROR: libFuzzer: out-of-memory (used: 2049Mb; exceeds: 2048Mb)"
artifact oom "$here/inputs/$name"; exit 1)sh",
     "fuzz_oom: #8 cov: 18 ft: 28; no Done line, exit status 1", "oom", std::string("\0\1\0\1\xff\xff", 6)},
    {"timeout", R"sh(progress 2 4
echo "ALARM: working on the last Unit for 5 seconds"
echo "==$$== ERROR: libFuzzer: timeout after 5 seconds"
artifact timeout "$here/inputs/$name"; exit 70)sh",
     "fuzz_timeout: #4 cov: 14 ft: 24; no Done line, exit status 70", "timeout", "XPK\x01\x7f"},
    {"missing", nullptr, "fuzz_missing: not run", "", ""},
};

// A target that does not stop by itself, nor on SIGTERM, nor do the sleeps it starts.
const StandIn kHang = {"hang", R"sh(trap '' TERM
progress 2 3
while :; do sleep 0.1; done)sh",
                       "fuzz_hang: #3 cov: 13 ft: 23; no Done line, exit status 137 (ended: the run stopped early)",
                       nullptr, ""};

// A folder of stand-ins as tools/fuzz.sh finds prebuilt targets: fuzz_<name> and corpus/<name>.
struct Targets {
    Targets()
    {
        std::filesystem::create_directories(dir / "pids");
        std::vector<StandIn> all = kStandIns;
        all.push_back(kHang);
        for (const StandIn& standIn : all) {
            const std::string name = standIn.name;
            std::filesystem::create_directories(dir / ("corpus/" + name));
            if (!standIn.behaviour)
                continue;
            const std::string program =
                dir.Write("fuzz_" + name, std::string("#!/bin/bash\n") + kStandInStart + standIn.behaviour + "\n");
            std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
            if (name == "seedcrash")
                dir.Write("corpus/" + name + "/seed", standIn.input);
            else if (!standIn.input.empty())
                dir.Write("inputs/" + name, standIn.input);
        }
    }

    // The shell command that runs tools/fuzz.sh on the targets named, for a second each.
    std::string Command(const std::string& targets) const
    {
        return "VQ_FUZZ_PREBUILT='" + dir.Path() + "' VQ_FUZZ_TARGETS='" + targets +
               "' VQ_FUZZ_SECONDS=1 bash '" VQ_SOURCE_DIR "/tools/fuzz.sh'";
    }

    // Runs the shell command: its exit status and all it printed. A run that hangs is cut off.
    VqTest::ProgramResult Run(const std::string& command) const
    {
        return VqTest::RunCommand({"bash", "-c", command}, dir.Path(), {}, 120000,
                                  VqTest::Output::PipeWithErrors);
    }

    // The stand-ins that recorded a process id.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "pids"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The stand-ins whose process is still running.
    std::vector<std::string> StillRunning() const
    {
        std::vector<std::string> names;
        for (const std::string& name : Started()) {
            const std::string pid = VqTest::ReadFile(dir / ("pids/" + name));
            const std::string command = VqTest::ReadFile("/proc/" + pid.substr(0, pid.find('\n')) + "/cmdline");
            if (command.find(dir.Path()) != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    VqTest::TempDir dir;
};

// The first line of output that starts with start; empty when there is none.
std::string LineStarting(const std::string& output, const std::string& start)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, start.size(), start) == 0)
            return line;
    return "";
}

bool HasLine(const std::string& output, const std::string& line)
{
    return LineStarting(output, line) == line;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::string AllNames()
{
    std::string names;
    for (const StandIn& standIn : kStandIns)
        names += std::string(names.empty() ? "" : " ") + standIn.name;
    return names;
}

TEST(FuzzScript, ReportsEveryTargetWhateverItDoes)
{
    Targets targets;
    const VqTest::ProgramResult run = targets.Run(targets.Command(AllNames()));
    const int status = run.status;
    const std::string& output = run.output;
    SCOPED_TRACE(output);

    EXPECT_NE(0, status);
    EXPECT_EQ(std::string::npos, output.find("tools/fuzz.sh stopped early"));
    for (const StandIn& standIn : kStandIns) {
        const std::string name = standIn.name;
        EXPECT_TRUE(HasLine(output, standIn.line)) << name;
        const bool fails = standIn.kind != nullptr;
        EXPECT_EQ(fails, output.find("fuzz_" + name + " FAILED") != std::string::npos) << name;
        if (fails && *standIn.kind) {
            EXPECT_NE(std::string::npos, output.find("fuzz_" + name + " input " + standIn.kind + "-")) << name;
            EXPECT_NE(std::string::npos, output.find("as hex:\n" + Hex(standIn.input) + "\n")) << name;
        }
    }
    EXPECT_EQ(kStandIns.size() - 1, targets.Started().size());
    EXPECT_EQ(std::vector<std::string>(), targets.StillRunning());
}

TEST(FuzzScript, PassesWhenEveryTargetPasses)
{
    Targets targets;
    const VqTest::ProgramResult run = targets.Run(targets.Command("pass slow"));
    const int status = run.status;
    const std::string& output = run.output;
    EXPECT_EQ(0, status) << output;
    EXPECT_EQ(kStandIns[0].line + std::string("\n") + kStandIns[2].line + "\n", output);
}

// Interrupted while a target runs that ignores SIGTERM: the script ends it and what it started,
// and still reports every target.
TEST(FuzzScript, EndsEveryTargetWhenInterrupted)
{
    Targets targets;
    const std::string log = targets.dir / "runs/hang/log";
    const VqTest::ProgramResult run = targets.Run(
        targets.Command("pass hang") + " & script=$!; for _ in $(seq 200); do grep -q 'cov:' '" + log +
        "' 2>/dev/null && break; sleep 0.05; done; kill -TERM $script; wait $script");
    const int status = run.status;
    const std::string& output = run.output;
    SCOPED_TRACE(output);

    EXPECT_EQ(143, status);
    EXPECT_NE(std::string::npos, output.find("tools/fuzz.sh stopped early (interrupted by SIGTERM)"));
    EXPECT_NE("", LineStarting(output, "fuzz_pass: "));
    EXPECT_TRUE(HasLine(output, kHang.line));
    EXPECT_EQ(2u, targets.Started().size());
    EXPECT_EQ(std::vector<std::string>(), targets.StillRunning());
}

} // namespace
