/*
 * Draws an animated grid of cubes as eight blocks, blended additively. Init keeps the keys and the
 * optional texture path, CacheData and LoadData pass that path to the texture loader, and Draw
 * poses the whole grid once before placing the blocks inside it.
 */
#include "vq/effects/HMultiCube.h"

#include "vq/effects/Primitives.h"
#include "vq/io/TextureLoader.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

namespace Vq {

namespace {

// The light sits above the grid's centre, in the grid's own coordinates.
const float kLightPosition[4] = {0.0f, 0.0f, 8.0f, 1.0f};

// Block centres, in drawing order; each block holds 2 x 2 x 2 cubes.
const float kBlocks[8][3] = {
    {-3.0f, 3.0f, -3.0f}, {3.0f, 3.0f, -3.0f}, {-3.0f, -3.0f, -3.0f}, {3.0f, -3.0f, -3.0f},
    {-3.0f, 3.0f, 3.0f},  {3.0f, 3.0f, 3.0f},  {-3.0f, -3.0f, 3.0f},  {3.0f, -3.0f, 3.0f},
};

} // namespace

HMultiCube::HMultiCube()
{
    // "cubes" may stand in a script; the grid always has 64.
    m_pHandlerAttr->Insert("cubes", "4");
    m_pHandlerAttr->Insert("texture", "");

    DeclareLitKey(m_pNodeAttr);
}

void HMultiCube::Init()
{
    m_Keys.Build(m_NodeAttrs, kLitValues<Attrib>);
    m_TexturePath = m_pHandlerAttr->Get("texture");
    SetupRange();
}

void HMultiCube::Reset()
{
    m_Keys.Reset();
}

void HMultiCube::CacheData()
{
    if (!m_TexturePath.empty())
        m_pTextureLoader->Load(m_TexturePath.c_str());
}

void HMultiCube::LoadData()
{
    // With no path the texture name stays 0, and Draw then binds OpenGL's default texture.
    if (!m_TexturePath.empty())
        m_Texture = m_pTextureLoader->GetTexture(m_TexturePath.c_str());
}

void HMultiCube::Draw(long t)
{
    m_Keys.Animate(t, kLitValues<Attrib>);
    const Attrib& key = m_Keys.Current();

    PlaceScaledKey(key);
    glColor3f(key.light * key.r, key.light * key.g, key.light * key.b);
    glEnable(GL_LIGHT1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    SetLight1Colour(key);
    // OpenGL transforms the position by the modelview matrix current at this call, so it must
    // follow PlaceScaledKey. A key at x 5 with no turn and scale 1 puts the light at (5, 0, 8) in
    // the surrounding coordinates.
    glLightfv(GL_LIGHT1, GL_POSITION, kLightPosition);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
    // Block centres at -3 and 3 plus cube centres at -1.5 and 1.5 give -4.5, -1.5, 1.5 and 4.5 on
    // each axis, so cubes of side 2 stand 1 apart.
    for (const float* p : kBlocks) {
        glPushMatrix();
        glTranslatef(p[0], p[1], p[2]);
        Draw4x4Cubes();
        glPopMatrix();
    }
    glDisable(GL_LIGHT1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPopMatrix();
}

} // namespace Vq
