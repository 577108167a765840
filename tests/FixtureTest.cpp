// The sample show's models and images, as the fixture library makes them and as mkfixture
// writes them: they decode through the loaders, and the double cone has the shape it claims.

#include "support/GLWindow.h"
#include "support/MemoryReader.h"
#include "support/TempDir.h"

#include "tools/lib/Fixtures.h"
#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

const std::string kTool = VQ_TOOL_DIR "/mkfixture";

// The size test has to come first: for a text shorter than the ending, the subtraction would wrap
// round and compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The arguments pass through a shell, so callers must quote paths themselves. The result is the
// exit code, or -1 when the command did not exit normally.
int RunTool(const std::string& args)
{
    const int status = std::system((kTool + " " + args + " 2>/dev/null >/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Fixtures, EveryShowFileDecodesAndModelTexturesResolve)
{
    // Declared first so that it is destroyed last, after the loaders that use it.
    VqTest::GLWindow window;
    VqTest::MemoryReader reader;
    const auto files = VqTools::ShowFixtures();
    // Every file is in the reader before the first is decoded, so a model can find its texture
    // wherever that stands in the list.
    for (const auto& file : files)
        reader.Add(file.name, file.data);
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader models(&textures, &reader);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        if (EndsWith(file.name, ".png")) {
            EXPECT_NE(0ul, textures.GetTexture(file.name.c_str()));
        } else {
            ASSERT_TRUE(EndsWith(file.name, ".ms3d"));
            const Vq::Model* model = models.GetModel(file.name.c_str());
            EXPECT_FALSE(model->GetGroups().empty());
            // Paths and materials run in parallel by index. A material has texture 0 exactly when
            // its path is empty, so a named texture that failed to resolve shows up here.
            for (size_t i = 0; i < model->GetMaterials().size(); ++i)
                EXPECT_EQ(model->GetTexturePaths()[i].empty(), model->GetMaterials()[i].m_Texture == 0);
        }
    }
    EXPECT_EQ("textures/checker.png", models.GetModel("models/torus.ms3d")->GetTexturePaths()[0]);
}

TEST(Fixtures, TheDoubleConeIsTwoConesBaseToBaseAlongY)
{
    VqTest::MemoryReader reader(
        {{"models/double_cone.ms3d", VqTools::BuildMs3d(VqTools::DoubleCone())}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader models(&textures, &reader);
    models.Load("models/double_cone.ms3d");
    Vq::Model* cone = models.GetModel("models/double_cone.ms3d");

    ASSERT_EQ(1u, cone->GetGroups().size());
    EXPECT_EQ(0, cone->GetGroups()[0].m_MaterialIndex);
    EXPECT_EQ(cone->GetTriangles().size(), cone->GetGroups()[0].m_TriangleIndices.size());
    EXPECT_GE(cone->GetTriangles().size(), 24u);
    EXPECT_LE(cone->GetTriangles().size(), 64u);
    EXPECT_EQ((std::vector<std::string>{""}), cone->GetTexturePaths());
    float top = 0, bottom = 0;
    for (const auto& v : cone->GetVertices()) {
        top = std::max(top, v[1]);
        bottom = std::min(bottom, v[1]);
        // Apexes on the axis, the rim in the plane y = 0.
        EXPECT_TRUE(v[1] == 0 || (v[0] == 0 && v[2] == 0));
    }
    EXPECT_EQ(-top, bottom);
    EXPECT_GT(top, 0);
    // Unit normals pointing away from the axis and towards the triangle's own apex.
    for (const Vq::Model::Triangle& triangle : cone->GetTriangles()) {
        // The mean of the three corners tells which way is outward. The x and z products must sum
        // to more than 0, and the y values must share a sign: with corners at y = -h, 0 and 0 the
        // centre lies at -h/3, so the normal's y must be negative.
        float centre[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                centre[k] += cone->GetVertices()[triangle.m_VertexIndices[j]][k] / 3;
        for (const auto& n : triangle.m_Normals) {
            EXPECT_NEAR(1.0f, std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1e-5f);
            EXPECT_GT(n[0] * centre[0] + n[2] * centre[2], 0);
            EXPECT_GT(n[1] * centre[1], 0);
        }
    }
}

// The knot's tube: every vertex stands the tube's radius out from the trefoil along its own
// unit normal, and the trefoil lies on the torus of radii 2/3 and 1/3 about the z axis. Its
// one material names no texture, so the model shows the texture bound before it draws.
TEST(Fixtures, TheKnotIsATubeAlongATrefoil)
{
    const float tube = 0.15f;
    VqTest::MemoryReader reader(
        {{"models/knot.ms3d", VqTools::BuildMs3d(VqTools::TorusKnot(2, 3, 160, 10, 1.0f, tube))}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader models(&textures, &reader);
    models.Load("models/knot.ms3d");
    Vq::Model* knot = models.GetModel("models/knot.ms3d");

    ASSERT_EQ(1u, knot->GetGroups().size());
    // 160 steps along the knot times 10 around the tube make 1600 quads of two triangles each,
    // 3200 in all.
    EXPECT_EQ(2u * 160 * 10, knot->GetTriangles().size());
    EXPECT_EQ((std::vector<std::string>{""}), knot->GetTexturePaths());
    float sMax = 0;
    for (const Vq::Model::Triangle& triangle : knot->GetTriangles())
        for (int j = 0; j < 3; ++j) {
            const auto& v = knot->GetVertices()[triangle.m_VertexIndices[j]];
            const float* n = triangle.m_Normals[j];
            ASSERT_NEAR(1.0f, std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1e-4f);
            // Going back by the tube's radius along the normal should land on the trefoil itself,
            // so a wrong normal fails here as well as a wrong position.
            const float c[3] = {v[0] - tube * n[0], v[1] - tube * n[1], v[2] - tube * n[2]};
            // The signed distance from the torus's centre circle within the x-y plane; z then
            // completes the distance, which must be 1/3. For c = (1, 0, 0), ring is 1/3 and the
            // hypotenuse with z = 0 is 1/3 too.
            const float ring = std::hypot(c[0], c[1]) - 2.0f / 3;
            ASSERT_NEAR(1.0f / 3, std::hypot(ring, c[2]), 1e-4f);
            sMax = std::max(sMax, triangle.m_S[j]);
        }
    EXPECT_FLOAT_EQ(4.0f, sMax);
}

TEST(Fixtures, MkfixtureWritesTheFilesNamedOrAll)
{
    VqTest::TempDir dir;
    ASSERT_EQ(0, RunTool("'" + dir / "all" + "'"));
    const auto files = VqTools::ShowFixtures();
    // The slash after "all" is needed because / binds before +, which makes the file's name a
    // plain string appended to the finished path.
    for (const auto& file : files)
        EXPECT_EQ(file.data, VqTest::ReadFile(dir / "all/" + file.name)) << file.name;

    ASSERT_EQ(0, RunTool("'" + dir / "one" + "' models/double_cone.ms3d"));
    EXPECT_EQ(VqTools::BuildMs3d(VqTools::DoubleCone()), VqTest::ReadFile(dir / "one/models/double_cone.ms3d"));
    // Naming a file restricts the output to it, so the images directory must not appear.
    EXPECT_FALSE(std::filesystem::exists(dir / "one/images"));

    // An unknown name gives exit code 2 and must not even leave the output directory behind; a
    // call without arguments gives the same code.
    EXPECT_EQ(2, RunTool("'" + dir / "none" + "' models/nothing.ms3d"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    EXPECT_EQ(2, RunTool(""));
}
