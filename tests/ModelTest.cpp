/*
 * Tests reading, caching and drawing of milkshape3d models: it builds models in memory, turns them
 * into file bytes with VqTools::BuildMs3d and compares what Vq::Model and Vq::ModelLoader make of
 * them. The parsing tests go through Parse, which turns a thrown Vq::Exception into plain strings
 * to compare. The loader tests count the reader's reads to tell a cached answer from a fresh one.
 * The drawing tests open a GLWindow before they touch OpenGL, then check pixels or the material
 * state Draw leaves behind. Loader tests without a window either stop before a texture upload or
 * expect the texture name 0.
 */
#include "support/GLWindow.h"
#include "support/MemoryReader.h"

#include "tools/lib/Ms3dWriter.h"
#include "tools/lib/PngWriter.h"
#include "vq/Exception.h"
#include "vq/io/MemFile.h"
#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Model.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using VqTools::Ms3dGroup;
using VqTools::Ms3dMaterial;
using VqTools::Ms3dModel;
using VqTools::Ms3dTriangle;

// Serves as the reader's key and as the name given to Load, so it also begins the refusal text
// below. Some expected messages further down spell the path out and must change along with it.
const char* const kName = "models/m.ms3d";
const std::string kInvalid = std::string(kName) + " is not a valid milkshape3d model.";

// Spaces the values so that no two components of a material agree: base 0.25 gives ambient 0.25 to
// 0.28, diffuse 0.35 to 0.38, specular 0.45 to 0.48, emissive 0.55 to 0.58 and shininess 25. A
// swapped field or component then shows up in a comparison.
Ms3dMaterial MakeMaterial(float base, const std::string& texture = "")
{
    Ms3dMaterial material;
    for (int i = 0; i < 4; ++i) {
        material.ambient[i] = base + 0.01f * i;
        material.diffuse[i] = base + 0.1f + 0.01f * i;
        material.specular[i] = base + 0.2f + 0.01f * i;
        material.emissive[i] = base + 0.3f + 0.01f * i;
    }
    material.shininess = base * 100;
    material.transparency = 0.5f;
    material.texture = texture;
    // Follows the texture name in the file, so a texture name read past its field would pick up
    // this text.
    material.alphaMap = "Alpha.bmp";
    return material;
}

// Four vertices, two triangles, three groups (the middle one empty) and two materials, every
// number distinct.
Ms3dModel Sample()
{
    Ms3dModel model;
    model.version = 4;
    model.vertices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 2; ++i) {
        Ms3dTriangle triangle;
        for (int j = 0; j < 3; ++j) {
            // Triangle 0 gets the vertices 0, 1, 2 and triangle 1 gets 3, 2, 1, so both the order
            // of corners and the order of triangles matter.
            triangle.vertices[j] = i == 0 ? j : 3 - j;
            // The components run from 0.1 to 1.8 and are not unit length. ExpectModelIs compares
            // them exactly, so a reader that normalised them would fail.
            for (int k = 0; k < 3; ++k)
                triangle.normals[j][k] = 0.1f * (i * 9 + j * 3 + k + 1);
            triangle.s[j] = 0.125f * (i * 3 + j);
        }
        // Multiples of 1/8 are exact in a float, and so is one minus them: 0.25 becomes 0.75 and
        // 0.125 becomes 0.875 without rounding.
        triangle.t[0] = i == 0 ? 0.25f : 0.5f;
        triangle.t[1] = i == 0 ? 1.0f : 0.75f;
        triangle.t[2] = i == 0 ? 0.0f : 0.125f;
        model.triangles.push_back(triangle);
    }
    // The empty group sits in the middle so that a mistake in stepping over its zero triangle
    // indices would spoil the group after it. The material -1 stands for none.
    model.groups = {{"first", {1, 0}, 1}, {"empty", {}, 0}, {"last", {0}, -1}};
    model.materials = {MakeMaterial(0.25f, "Wood.BMP"), MakeMaterial(0.5f)};
    return model;
}

// The outcome of one Load. An empty message means it succeeded; otherwise tag and message hold
// copies of the exception's texts, which outlive the exception.
struct Parsed {
    std::unique_ptr<Vq::Model> model;
    std::string tag, message;
};

// Loads bytes into a new Model and catches Vq::Exception only; another exception type escapes and
// fails the test. The reader is gone once this returns, so the checks made afterwards also need
// the model to hold its own data. The model pointer is set even after a failure.
Parsed Parse(const std::string& bytes)
{
    VqTest::MemoryReader reader({{kName, bytes}});
    Parsed parsed{std::make_unique<Vq::Model>(), "", ""};
    try {
        parsed.model->Load(kName, reader.GetFile(kName));
    } catch (const Vq::Exception& e) {
        parsed.tag = e.GetFunctionName();
        parsed.message = e.GetMessage();
    }
    return parsed;
}

void ExpectRefused(const std::string& bytes)
{
    const Parsed parsed = Parse(bytes);
    EXPECT_EQ("[Model::Load]", parsed.tag);
    EXPECT_EQ(kInvalid, parsed.message);
}

// Takes the array by reference, so its length is deduced and two arrays can be compared, and
// printed on failure, by a single EXPECT_EQ.
template <size_t N>
std::vector<float> Floats(const float (&values)[N])
{
    return std::vector<float>(values, values + N);
}

// Compares floats exactly, since the values should pass through the file unchanged. The ASSERT on
// a size guards the indexing after it, but it leaves only this helper: the calling test goes on.
void ExpectModelIs(const Ms3dModel& source, const Vq::Model& model)
{
    EXPECT_EQ(kName, model.GetName());
    ASSERT_EQ(source.vertices.size() / 3, model.GetVertices().size());
    for (size_t i = 0; i < model.GetVertices().size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(source.vertices[3 * i + k], model.GetVertices()[i][k]);
    ASSERT_EQ(source.triangles.size(), model.GetTriangles().size());
    for (size_t i = 0; i < source.triangles.size(); ++i) {
        const Ms3dTriangle& from = source.triangles[i];
        const Vq::Model::Triangle& to = model.GetTriangles()[i];
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(int(from.vertices[j]), to.m_VertexIndices[j]);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(from.normals[j][k], to.m_Normals[j][k]);
            EXPECT_EQ(from.s[j], to.m_S[j]);
            // Repeats the conversion in single precision, so exact equality holds for values where
            // the subtraction rounds as well.
            EXPECT_EQ(1.0f - from.t[j], to.m_T[j]);
        }
    }
    ASSERT_EQ(source.groups.size(), model.GetGroups().size());
    for (size_t i = 0; i < source.groups.size(); ++i) {
        EXPECT_EQ(std::vector<int>(source.groups[i].triangles.begin(),
                                   source.groups[i].triangles.end()),
                  model.GetGroups()[i].m_TriangleIndices);
        EXPECT_EQ(source.groups[i].material, model.GetGroups()[i].m_MaterialIndex);
    }
    ASSERT_EQ(source.materials.size(), model.GetMaterials().size());
    // There is one path per material, an empty one where the material names no texture, so both
    // lists share the same index.
    ASSERT_EQ(source.materials.size(), model.GetTexturePaths().size());
    for (size_t i = 0; i < source.materials.size(); ++i) {
        const Ms3dMaterial& from = source.materials[i];
        const Vq::Model::Material& to = model.GetMaterials()[i];
        EXPECT_EQ(Floats(from.ambient), Floats(to.m_Ambient));
        EXPECT_EQ(Floats(from.diffuse), Floats(to.m_Diffuse));
        EXPECT_EQ(Floats(from.specular), Floats(to.m_Specular));
        EXPECT_EQ(Floats(from.emissive), Floats(to.m_Emissive));
        EXPECT_EQ(from.shininess, to.m_Shininess);
        // Load alone leaves the texture name 0; it is filled in when ModelLoader::GetModel
        // resolves the textures.
        EXPECT_EQ(0ul, to.m_Texture);
    }
}

} // namespace

TEST(Model, ReadsEveryTakenFieldWithTHeldAsOneMinusT)
{
    const Ms3dModel source = Sample();
    const std::string bytes = VqTools::BuildMs3d(source);
    const Parsed parsed = Parse(bytes);
    ASSERT_EQ("", parsed.message);
    ExpectModelIs(source, *parsed.model);
    // Fixed numbers beside the computed comparison above: file t 0.25 is held as 0.75, and file t
    // 1 as 0.
    EXPECT_EQ(0.75f, parsed.model->GetTriangles()[0].m_T[0]);
    EXPECT_EQ(0.0f, parsed.model->GetTriangles()[0].m_T[1]);
    EXPECT_TRUE(parsed.model->GetGroups()[1].m_TriangleIndices.empty());
    EXPECT_EQ((std::vector<std::string>{"textures/wood.png", ""}),
              parsed.model->GetTexturePaths());

    // Whatever follows the materials is not read, and the read position plays no part.
    VqTest::MemoryReader reader({{kName, bytes + "joints and animation"}});
    Vq::MemFile* file = reader.GetFile(kName);
    // Moves to the end of the file before the load. The check after it shows that Load also leaves
    // the position there.
    file->Seek(0, 2);
    Vq::Model model;
    model.Load(kName, file);
    ExpectModelIs(source, model);
    EXPECT_EQ(file->GetLength(), file->Tell());
}

TEST(Model, ChecksTheIdentifierOnly)
{
    const std::string empty = VqTools::BuildMs3d(Ms3dModel());
    // The smallest valid file: 10 bytes of identifier, 4 of version and four 2-byte counts of zero
    // make 22. The length is passed because the literal contains zero bytes, at which the string
    // would otherwise end.
    ASSERT_EQ(std::string("MS3D000000\x04\0\0\0\0\0\0\0\0\0\0\0", 22), empty);
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {empty, true},
        {std::string("MS3D000000\xff\xff\xff\xff", 14) + empty.substr(14), true},
        {std::string("MS3D000000\x01\0\0\0", 14) + empty.substr(14), true},
        {"MS3D000001" + empty.substr(10), false},
        {"ms3d000000" + empty.substr(10), false},
        {"MS3D00000", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Traces just the identifier, as the bytes after it are not printable.
        SCOPED_TRACE(c.bytes.substr(0, 10));
        const Parsed parsed = Parse(c.bytes);
        if (c.valid) {
            EXPECT_EQ("", parsed.message);
            // The 22-byte file: empty arrays and no texture paths.
            EXPECT_TRUE(parsed.model->GetVertices().empty());
            EXPECT_TRUE(parsed.model->GetTriangles().empty());
            EXPECT_TRUE(parsed.model->GetGroups().empty());
            EXPECT_TRUE(parsed.model->GetMaterials().empty());
            EXPECT_TRUE(parsed.model->GetTexturePaths().empty());
        } else {
            EXPECT_EQ("[Model::Load]", parsed.tag);
            EXPECT_EQ(kInvalid, parsed.message);
        }
    }
}

TEST(Model, WidensIndicesWithoutSign)
{
    // The largest indices a file can hold within its arrays.
    Ms3dModel source;
    // With 2-byte counts an array holds at most 65535 entries, so the last index is 65534. Read as
    // signed 16-bit values, 65534 would turn into -2 and 32768 into -32768, while 32767 is the
    // same either way.
    source.vertices.assign(3 * 65535, 0.0f);
    Ms3dTriangle triangle;
    triangle.vertices[0] = 65534;
    triangle.vertices[1] = 32768;
    triangle.vertices[2] = 32767;
    source.triangles.assign(65535, triangle);
    source.groups = {{"g", {65534, 32768, 0}, -1}};
    const Parsed parsed = Parse(VqTools::BuildMs3d(source));
    ASSERT_EQ("", parsed.message);
    const int* indices = parsed.model->GetTriangles()[65534].m_VertexIndices;
    EXPECT_EQ((std::vector<int>{65534, 32768, 32767}), std::vector<int>(indices, indices + 3));
    EXPECT_EQ((std::vector<int>{65534, 32768, 0}), parsed.model->GetGroups()[0].m_TriangleIndices);
}

TEST(Model, ReadsTheMaterialIndexAsASignedByte)
{
    const struct {
        int byte;
        int index;
    } cases[] = {{255, -1}, {128, -128}, {127, 127}, {0, 0}};
    Ms3dModel source;
    // 128 materials make 127, the largest index a signed byte can hold, the last valid one. The
    // bytes 255 and 128 come out negative and are accepted without a matching material.
    source.materials.assign(128, MakeMaterial(0.5f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        source.groups = {{"g", {}, c.byte}};
        const Parsed parsed = Parse(VqTools::BuildMs3d(source));
        ASSERT_EQ("", parsed.message);
        EXPECT_EQ(c.index, parsed.model->GetGroups()[0].m_MaterialIndex);
    }
}

// The rule behind the table: a name of four or more bytes loses its last four, whatever they are,
// then A to Z become lower case and the folder and .png are added. So "stone" leaves "s", ".bmp"
// leaves nothing before .png, and "ab" is kept whole. An empty name gives an empty path.
TEST(Model, TurnsTextureNamesIntoArchivePaths)
{
    const std::string full(124, 'Q');
    const struct {
        std::string texture;
        std::string path;
    } cases[] = {
        {"Wood.BMP", "textures/wood.png"},
        {"ab", "textures/ab.png"},
        {"stone", "textures/s.png"},
        {".bmp", "textures/.png"},
        {"abc", "textures/abc.png"},
        {"\xC4\xD6Xy.tga", "textures/\xC4\xD6xy.png"},
        {"Dir\\Sub/My.Pic.JPG", "textures/dir\\sub/my.pic.png"},
        // The ends of A to Z, and the bytes next to them and to a to z, which stay.
        {"@AZ[`az{.TGA", "textures/@az[`az{.png"},
        {"", ""},
        // 128 bytes without a zero: the name ends with its field, not in the alpha map.
        {full + ".BMP", "textures/" + std::string(124, 'q') + ".png"},
    };
    Ms3dModel source;
    for (const auto& c : cases)
        source.materials.push_back(MakeMaterial(0.5f, c.texture));
    // All names go into one file as consecutive materials, so path i belongs to case i.
    const Parsed parsed = Parse(VqTools::BuildMs3d(source));
    ASSERT_EQ("", parsed.message);
    ASSERT_EQ(std::size(cases), parsed.model->GetTexturePaths().size());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].path, parsed.model->GetTexturePaths()[i]);
}

TEST(Model, RefusesAFileCutShortAnywhere)
{
    const std::string bytes = VqTools::BuildMs3d(Sample());
    // Tries each proper prefix, from no bytes to all but the last one. The full length is left out
    // because that file is valid.
    for (size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRefused(bytes.substr(0, length));
    }
}

// Sample has 4 vertices, 2 triangles and 2 materials, so 4, 2 and 2 are the first indices out of
// range. One material case changes the empty group, which shows that the index is checked even
// where there is nothing to draw.
TEST(Model, RefusesIndicesOutsideTheArrays)
{
    const struct {
        const char* what;
        void (*change)(Ms3dModel&);
    } cases[] = {
        {"vertex index = vertex count", [](Ms3dModel& m) { m.triangles[1].vertices[2] = 4; }},
        {"vertex index 65535", [](Ms3dModel& m) { m.triangles[0].vertices[0] = 65535; }},
        {"triangle index = triangle count", [](Ms3dModel& m) { m.groups[2].triangles = {2}; }},
        {"material index = material count", [](Ms3dModel& m) { m.groups[1].material = 2; }},
        {"material index 127", [](Ms3dModel& m) { m.groups[0].material = 127; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ms3dModel source = Sample();
        c.change(source);
        ExpectRefused(VqTools::BuildMs3d(source));
    }
}

namespace {

struct Failure {
    std::string tag, message;
};

// Runs f and returns the texts of the Vq::Exception it throws, or two empty strings if it returns
// normally.
template <typename F>
Failure FailureOf(F f)
{
    try {
        f();
    } catch (const Vq::Exception& e) {
        return {e.GetFunctionName(), e.GetMessage()};
    }
    return {};
}

std::string Png(unsigned char r, unsigned char g, unsigned char b)
{
    return VqTools::BuildRgbaPng(1, 1, {r, g, b, 255});
}

} // namespace

TEST(ModelLoader, DecodesANameOnceAndSharesTheModel)
{
    VqTest::MemoryReader reader({{kName, VqTools::BuildMs3d(Sample())}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader loader(&textures, &reader);
    loader.Load(kName);
    loader.Load(kName);
    EXPECT_EQ(1, reader.Reads());
    // Resolving textures needs the texture; without it GetModel fails, the model stays cached.
    const Failure failure = FailureOf([&] { loader.GetModel(kName); });
    EXPECT_EQ("[MemoryReader::Read]", failure.tag);
    EXPECT_EQ("Could not find textures/wood.png.", failure.message);
    // The model took one read and the failed attempt at the texture the other. Reading the model
    // again would have made three.
    EXPECT_EQ(2, reader.Reads());
}

TEST(ModelLoader, CachesNothingForAFailedLoad)
{
    VqTest::MemoryReader reader({{"bad.ms3d", std::string("MS3D000001")}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader loader(&textures, &reader);
    const struct {
        const char* name;
        const char* tag;
        const char* message;
    } cases[] = {
        {"bad.ms3d", "[Model::Load]", "bad.ms3d is not a valid milkshape3d model."},
        {kName, "[MemoryReader::Read]", "Could not find models/m.ms3d."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second attempt has to fail with the same error, which a half-loaded model left in
        // the cache would prevent. GetModel, which loads names it does not know, has to report it
        // too.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Failure failure = FailureOf([&] { loader.Load(c.name); });
            EXPECT_EQ(c.tag, failure.tag);
            EXPECT_EQ(c.message, failure.message);
            failure = FailureOf([&] { loader.GetModel(c.name); });
            EXPECT_EQ(c.tag, failure.tag);
            EXPECT_EQ(c.message, failure.message);
        }
    }
    // Once the file is there the name decodes.
    Ms3dModel plain;
    plain.groups = {{"g", {}, 0}};
    plain.materials = {MakeMaterial(0.5f)};
    reader.Add(kName, VqTools::BuildMs3d(plain));
    // Has no check of its own: an exception left over from the earlier failures would fail the
    // test.
    loader.Load(kName);
}

TEST(ModelLoader, GetModelResolvesTexturesOnEveryCall)
{
    // Declared first and so destroyed last: the loaders are destroyed while the window still
    // exists.
    VqTest::GLWindow window;
    Ms3dModel source = Sample();
    // Differs from "Wood.BMP" only in case, so both become textures/wood.png and must share one
    // texture name.
    source.materials.push_back(MakeMaterial(0.75f, "wood.bmp"));  // the same file again
    VqTest::MemoryReader reader(
        {{kName, VqTools::BuildMs3d(source)}, {"textures/wood.png", Png(1, 2, 3)}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader loader(&textures, &reader);
    // Never loaded: GetModel decodes it.
    Vq::Model* model = loader.GetModel(kName);
    ASSERT_NE(nullptr, model);
    const unsigned long wood = textures.GetTexture("textures/wood.png");
    EXPECT_NE(0ul, wood);
    EXPECT_EQ(wood, model->GetMaterials()[0].m_Texture);
    EXPECT_EQ(0ul, model->GetMaterials()[1].m_Texture);
    EXPECT_EQ(wood, model->GetMaterials()[2].m_Texture);
    EXPECT_EQ(model, loader.GetModel(kName));
    loader.Load(kName);
    EXPECT_EQ(model, loader.GetModel(kName));
    EXPECT_EQ(wood, model->GetMaterials()[0].m_Texture);
    // One read for the model and one for the shared image, in spite of three GetModel calls,
    // another Load and a direct GetTexture.
    EXPECT_EQ(2, reader.Reads());
}

TEST(ModelLoader, ReportsATextureNameOfZeroOncePerGetModel)
{
    // With no OpenGL context current, no texture name is made: uploads come back as 0.
    GLuint probe = 0;
    // Without a context the call leaves probe at its initial 0, so that start value matters.
    glGenTextures(1, &probe);
    if (probe != 0)
        GTEST_SKIP() << "an OpenGL context is current";
    Ms3dModel source = Sample();
    source.materials.push_back(MakeMaterial(0.75f, "Stone.png"));
    VqTest::MemoryReader reader({{kName, VqTools::BuildMs3d(source)},
                                 {"textures/wood.png", Png(1, 2, 3)},
                                 {"textures/stone.png", Png(4, 5, 6)}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader loader(&textures, &reader);
    // Two of the three materials name a texture, so two lines are expected per call; the material
    // without one prints nothing. The second call prints them again although the model is cached.
    const std::string line = "[Model::MakeGL] Could not get texture for models/m.ms3d.\n";
    for (int call = 0; call < 2; ++call) {
        testing::internal::CaptureStdout();
        Vq::Model* model = loader.GetModel(kName);
        EXPECT_EQ(line + line, testing::internal::GetCapturedStdout());
        for (const Vq::Model::Material& material : model->GetMaterials())
            EXPECT_EQ(0ul, material.m_Texture);
    }
}

namespace {

// Adds to model a quad from (x0, y0) to (x1, y1) at z 0 as one group of two triangles, with
// the normal (0, 0, nz) at every corner and file t 0 along its top edge, 1 along its bottom.
void AddQuad(Ms3dModel& model, float x0, float y0, float x1, float y1, float nz, int material)
{
    // Indices count from the vertices already there: the second quad starts at 4 and uses 4, 5, 6
    // and 4, 6, 7.
    const unsigned first = static_cast<unsigned>(model.vertices.size() / 3);
    model.vertices.insert(model.vertices.end(), {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0});
    // Indexed by corner, in the order bottom left, bottom right, top right, top left.
    const float s[4] = {0, 1, 1, 0}, t[4] = {1, 1, 0, 0};
    Ms3dGroup group{"quad", {}, material};
    for (const auto& corners : {std::vector<unsigned>{0, 1, 2}, std::vector<unsigned>{0, 2, 3}}) {
        Ms3dTriangle triangle;
        for (int j = 0; j < 3; ++j) {
            triangle.vertices[j] = first + corners[j];
            triangle.normals[j][2] = nz;
            triangle.s[j] = s[corners[j]];
            triangle.t[j] = t[corners[j]];
        }
        // Taken before the push_back, so it is the index the triangle is about to get.
        group.triangles.push_back(static_cast<unsigned>(model.triangles.size()));
        model.triangles.push_back(triangle);
    }
    model.groups.push_back(group);
}

Ms3dMaterial Plain(const std::vector<float>& diffuse, const std::vector<float>& emissive,
                   const std::string& texture = "")
{
    Ms3dMaterial material;
    for (int i = 0; i < 4; ++i) {
        // Black ambient and specular leave diffuse and emissive as the sole sources of colour,
        // which keeps the expected pixels simple.
        material.ambient[i] = material.specular[i] = i == 3 ? 1.0f : 0.0f;
        material.diffuse[i] = diffuse[i];
        material.emissive[i] = emissive[i];
    }
    material.texture = texture;
    return material;
}

// The window's pixel at the centre of the normalised device point (x, y), as RGB.
std::vector<int> At(const VqTest::GLWindow& window, float x, float y)
{
    // Maps -1 to 1 onto 640 by 480 pixels with y upwards: the point (0, 0.5) is pixel (320, 360).
    const std::vector<unsigned char> rgba = window.Pixel(int((x + 1) * 320), int((y + 1) * 240));
    return {rgba[0], rgba[1], rgba[2]};
}

void ExpectNear(const std::vector<int>& expected, const std::vector<int>& actual)
{
    // Allows a difference of 2 per channel for rounding in the renderer.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 2) << "channel " << i;
}

// With both matrices at identity, model coordinates are device coordinates, so a quad's corners
// tell directly where to sample. Places that nothing covers stay black.
void StartFrame()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

TEST(ModelDraw, LightsEachGroupWithItsMaterialAndNormals)
{
    VqTest::GLWindow window;
    Ms3dModel source;
    source.materials = {Plain({1, 0, 0, 1}, {0, 0, 0, 1}), Plain({0, 0, 0, 1}, {0, 0, 1, 1})};
    AddQuad(source, -0.9f, -0.2f, -0.5f, 0.2f, 1, 0);   // lit red
    AddQuad(source, -0.4f, -0.2f, 0.0f, 0.2f, 1, 1);    // glowing blue
    AddQuad(source, 0.1f, -0.2f, 0.5f, 0.2f, 1, -1);    // no material: still the blue one
    AddQuad(source, 0.6f, -0.2f, 0.9f, 0.2f, -1, 0);    // red, facing away from the light
    VqTest::MemoryReader reader({{kName, VqTools::BuildMs3d(source)}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader loader(&textures, &reader);
    Vq::Model* model = loader.GetModel(kName);

    StartFrame();
    const GLfloat white[] = {1, 1, 1, 1}, black[] = {0, 0, 0, 1};
    // Lights other than GL_LIGHT0 start with a black diffuse colour. The position keeps its
    // default, a direction from +z, so a normal of (0, 0, 1) is lit fully and (0, 0, -1) not at
    // all.
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
    model->Draw();
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    ExpectNear({255, 0, 0}, At(window, -0.7f, 0));
    ExpectNear({0, 0, 255}, At(window, -0.2f, 0));
    // Draw does not reset the material between groups, so the group with material -1 keeps the
    // blue glow of the one before it.
    ExpectNear({0, 0, 255}, At(window, 0.3f, 0));
    ExpectNear({0, 0, 0}, At(window, 0.75f, 0));
    ExpectNear({0, 0, 0}, At(window, 0, 0.5f));
}

TEST(ModelDraw, ShowsTexturesUprightAndKeepsTheLastBinding)
{
    VqTest::GLWindow window;
    // 4 x 4: the upper two rows red, the lower two blue.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(y < 2 ? 255 : 0), 0,
                                     static_cast<unsigned char>(y < 2 ? 0 : 255), 255});
    Ms3dModel source;
    source.materials = {Plain({1, 1, 1, 1}, {0, 0, 0, 1}, "Flip.bmp"),
                        Plain({1, 1, 1, 1}, {0, 0, 0, 1})};
    // File t 0 at the top edge is held as 1, OpenGL's upper end, so the red rows must show in the
    // upper half. The group order matters, since the second quad relies on the binding this one
    // leaves.
    AddQuad(source, -0.8f, -0.8f, -0.1f, 0.8f, 1, 0);  // binds the image
    AddQuad(source, 0.1f, -0.8f, 0.8f, 0.8f, 1, 1);    // texture 0: draws with that binding
    VqTest::MemoryReader reader({{kName, VqTools::BuildMs3d(source)},
                                 {"textures/flip.png", VqTools::BuildRgbaPng(4, 4, rgba)}});
    Vq::TextureLoader textures(&reader);
    Vq::ModelLoader loader(&textures, &reader);
    Vq::Model* model = loader.GetModel(kName);

    StartFrame();
    // Clears the binding, so the one found after Draw must come from Draw.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The texture colour is multiplied by the current colour, and white leaves it unchanged.
    glColor3f(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    model->Draw();
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(GLint(textures.GetTexture("textures/flip.png")),
              [] { GLint bound; glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound); return bound; }());

    for (const float x : {-0.45f, 0.45f}) {
        SCOPED_TRACE(x);
        // 0.4 and -0.4 are the middles of the two halves, between two rows of the same colour, so
        // texture filtering cannot blend red with blue there.
        ExpectNear({255, 0, 0}, At(window, x, 0.4f));
        ExpectNear({0, 0, 255}, At(window, x, -0.4f));
    }
}

TEST(ModelDraw, SetsTheFrontMaterialOfGroupsThatHaveOne)
{
    VqTest::GLWindow window;
    // Differs from the values of MakeMaterial(0.25f), so a property that Draw sets can be told
    // from one it leaves alone.
    const GLfloat marker[] = {0.125f, 0.25f, 0.375f, 0.5f};
    const auto front = [](GLenum what) {
        std::vector<float> values(4, -1.0f);
        glGetMaterialfv(GL_FRONT, what, values.data());
        return values;
    };
    const auto back = [](GLenum what) {
        std::vector<float> values(4, -1.0f);
        glGetMaterialfv(GL_BACK, what, values.data());
        return values;
    };
    const Ms3dMaterial material = MakeMaterial(0.25f);
    const struct {
        const char* what;
        int groupMaterial;
        bool set;
    } cases[] = {{"material 0", 0, true}, {"no material", -1, false}, {"no group", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ms3dModel source;
        source.materials = {material};
        // The model without a group still has its material, which shows that a material takes
        // effect through a group. In the first case the group has no triangles, yet its material
        // is set.
        if (std::string(c.what) != "no group")
            source.groups = {{"empty", {}, c.groupMaterial}};
        const Parsed parsed = Parse(VqTools::BuildMs3d(source));
        ASSERT_EQ("", parsed.message);
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
            glMaterialfv(GL_FRONT_AND_BACK, what, marker);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7);
        parsed.model->Draw();
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        const std::vector<float> untouched(marker, marker + 4);
        EXPECT_EQ(c.set ? Floats(material.ambient) : untouched, front(GL_AMBIENT));
        EXPECT_EQ(c.set ? Floats(material.diffuse) : untouched, front(GL_DIFFUSE));
        EXPECT_EQ(c.set ? Floats(material.specular) : untouched, front(GL_SPECULAR));
        EXPECT_EQ(c.set ? Floats(material.emissive) : untouched, front(GL_EMISSION));
        GLfloat shininess = 0;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        // 25 from the material if it was set, otherwise the 7 given before Draw.
        EXPECT_EQ(c.set ? material.shininess : 7.0f, shininess);
        // The marker was set on both faces, so finding it unchanged on the back shows that Draw
        // sets the front face alone.
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
            EXPECT_EQ(untouched, back(what));
    }
}
