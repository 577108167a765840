// Script: the bytes read as the show's "demo.xml" by the interpreter with the five effects
// registered as the program registers them; then every scene goes through the show's life
// cycle (resources, cache, load, reset) and draws a few frames at times spread over its
// runtime. Images and models come from a small file source.
#include "FuzzReader.h"
#include "FuzzTarget.h"

#include "vq/Exception.h"
#include "vq/Main.h"
#include "vq/Scene.h"
#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"
#include "vq/script/ScriptParser.h"

#include <climits>
#include <cstdlib>

namespace {

// The last moment of a scene's range, which runs from 0 to its runtime; -1 for a runtime below
// 0. Found through IsActive, the one view of the range a scene gives.
long SceneEnd(const Vq::Scene& scene)
{
    if (!scene.IsActive(0))
        return -1;
    long in = 0, out = LONG_MAX; // IsActive(in) holds; IsActive(out) may not
    if (scene.IsActive(out))
        return out;
    while (out - in > 1) {
        const long mid = in + (out - in) / 2;
        (scene.IsActive(mid) ? in : out) = mid;
    }
    return in;
}

class Show : public Vq::ScriptParser {
public:
    Show(const std::uint8_t* data, std::size_t size)
    {
        auto* reader = new VqFuzz::FuzzReader;
        reader->Add("demo.xml", VqFuzz::InputText(data, size));
        m_pReader = reader;
        m_pScript = reader->GetFile("demo.xml");
        Vq::RegisterEffects(*this);
    }

    void Run()
    {
        Parse();
        Vq::TextureLoader textures(m_pReader);
        Vq::ModelLoader models(&textures, m_pReader);
        for (Vq::Scene* scene : m_Scenes)
            scene->SetResources(m_pReader, &textures, &models);
        for (Vq::Scene* scene : m_Scenes)
            scene->CacheData();
        for (Vq::Scene* scene : m_Scenes)
            scene->LoadData();
        for (Vq::Scene* scene : m_Scenes)
            scene->Reset();
        // Each scene from its start to the frame just past its end, as a pass draws it.
        for (Vq::Scene* scene : m_Scenes) {
            const long end = SceneEnd(*scene);
            for (long k = 0; k < 4; ++k)
                scene->Draw(end / 4 * k);
            scene->Draw(end < LONG_MAX ? end + 1 : end);
        }
    }
};

} // namespace

VQ_FUZZ_TARGET
{
    // The spike balls draw their rotations from the C generator: the same ones every time.
    srand(1);
    try {
        Show show(data, size);
        show.Run();
    } catch (const Vq::Exception&) {
    }
    return 0;
}
