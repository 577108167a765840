/*
 * Builds show scripts from text and plays them in a show object on a temporary archive. The
 * element helpers nest: probe elements form a scene's body, and scenes form the show. The
 * constructor restarts the probe log, so a test reads the log of the latest ShowRun.
 */
#include "ShowRun.h"

#include "LoadedLibraries.h"
#include "ShowProbe.h"
#include "vq/Fennix.h"

#include <SDL.h>

namespace VqTest {

// The strings go in as they are, without XML escaping, so callers pass text that is already valid
// inside an attribute.
std::string ProbeElement(const std::string& id, long from, long to, const std::string& attributes)
{
    return "\t\t<probe id=\"" + id + "\" " + attributes + ">\n"
           "\t\t\t<key time=\"" + std::to_string(from) + "\" />\n"
           "\t\t\t<key time=\"" + std::to_string(to) + "\" />\n"
           "\t\t</probe>\n";
}

std::string SceneElement(const std::string& id, const std::string& runtime, bool active, const std::string& body)
{
    return "\t<scene id=\"" + id + "\" runtime=\"" + runtime + "\" active=\"" + (active ? "1" : "0") + "\">\n"
           + body + "\t</scene>\n";
}

std::string ShowScript(const std::string& title, const std::string& music, const std::string& scenes)
{
    return "<?xml version=\"1.0\"?>\n<show title=\"" + title + "\" music=\"" + music + "\">\n" + scenes
           + "</show>\n";
}

ShowRun::ShowRun()
{
    ProbeLog::Start();
}

ShowRun::~ShowRun()
{
    // Releasing the show deletes the probes, so the list of pointers to them is emptied straight
    // afterwards.
    Vq::Fennix::Release();
    ProbeLog::Probes().clear();
}

std::unique_ptr<Vq::Exception> ShowRun::Play(const std::string& script, std::vector<VqTools::XpkEntry> files)
{
    files.insert(files.begin(), {"demo.xml", script});
    const std::string archive = m_Dir.Write("demo.xpk", VqTools::BuildXpk(files));
    std::unique_ptr<Vq::Exception> error;
    m_Started = std::chrono::steady_clock::now();
    try {
        m_pShow = Vq::Fennix::Instance(0, nullptr, archive.c_str(), "demo.xml");
        m_pShow->AddHandlerFactory("probe", new ProbeFactory);
        m_pShow->Run();
    } catch (const Vq::Exception& e) {
        // Copies only the Vq::Exception part, so the returned error of a lingering probe does not
        // wait again when it is destroyed.
        error.reset(new Vq::Exception(e));
    }
    m_Ended = std::chrono::steady_clock::now();
    if (SDL_GetVideoSurface())
        KeepLoadedLibraries();
    return error;
}

long Milliseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    // Drops fractions: 1.9 ms gives 1. Negative when b is earlier than a.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

} // namespace VqTest
