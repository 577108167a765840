#pragma once

#include "TempDir.h"
#include "tools/lib/XpkWriter.h"
#include "vq/Exception.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Vq {
class Fennix;
}

namespace VqTest {

// Script text for shows of probe handlers (see ShowProbe.h), one element per line.
// A probe drawn from `from` to `to` ms, with further handler attributes as written.
std::string ProbeElement(const std::string& id, long from, long to, const std::string& attributes = "");
std::string SceneElement(const std::string& id, const std::string& runtime, bool active, const std::string& body);
std::string ShowScript(const std::string& title, const std::string& music, const std::string& scenes);

// One show object run on an archive of its own: the script as "demo.xml" and the files, packed
// into a fresh directory's demo.xpk, with the probe factory registered as "probe".
// Destruction releases the show object, and with it the probes.
class ShowRun {
public:
    ShowRun();
    ~ShowRun();
    ShowRun(const ShowRun&) = delete;
    ShowRun& operator=(const ShowRun&) = delete;

    // Creates the show object and runs it; returns its error, or null when Run() returned.
    std::unique_ptr<Vq::Exception> Play(const std::string& script, std::vector<VqTools::XpkEntry> files = {});
    Vq::Fennix* Show() const { return m_pShow; }
    const TempDir& Dir() const { return m_Dir; }
    // When Run() was entered and when it returned or threw.
    std::chrono::steady_clock::time_point m_Started, m_Ended;

private:
    TempDir m_Dir;
    Vq::Fennix* m_pShow = nullptr;
};

// Milliseconds from a to b.
long Milliseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b);

} // namespace VqTest
