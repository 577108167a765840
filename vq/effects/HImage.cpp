/*
 * Builds keys from the script's nodes in Init, then draws a textured rectangle posed from them in
 * Draw. CacheData has the texture loader load the image, and LoadData must have fetched its
 * texture name before Draw can bind it. Draw takes one step through the keys, fills the current
 * record and places the quad from it.
 */
#include "vq/effects/HImage.h"

#include "vq/Exception.h"
#include "vq/effects/Primitives.h"
#include "vq/io/TextureLoader.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

#include <cstring>
#include <string>

namespace Vq {

namespace {

using A = HImage::Attrib;
// The curve is missing here because it is text and is read from the key a pair ends at, not from
// the current record.
const KeyValue<A> kValues[] = {
    {"x", &A::x},   {"y", &A::y},   {"z", &A::z},   {"xs", &A::xs},      {"ys", &A::ys},
    {"xr", &A::xr}, {"yr", &A::yr}, {"zr", &A::zr}, {"light", &A::light},
};

} // namespace

HImage::HImage()
{
    m_pHandlerAttr->Insert("file", "required");
    m_pNodeAttr->Insert("curve", "linear");
    m_pNodeAttr->Insert("time", "required");
    m_pNodeAttr->Insert("x", "0");
    m_pNodeAttr->Insert("y", "0");
    m_pNodeAttr->Insert("z", "0");
    m_pNodeAttr->Insert("xs", "1");
    m_pNodeAttr->Insert("ys", "1");
    m_pNodeAttr->Insert("xr", "0");
    m_pNodeAttr->Insert("yr", "0");
    m_pNodeAttr->Insert("zr", "0");
    m_pNodeAttr->Insert("light", "1");
}

void HImage::Init()
{
    // The callback runs before a key is appended, so an unknown curve name throws out of Init
    // without storing that key.
    m_Keys.Build(m_NodeAttrs, kValues, [](Map& node, Attrib& key) {
        const char* curve = node.Get("curve");
        if (strcmp(curve, "linear") == 0)
            key.curve = kLinear;
        else if (strcmp(curve, "sharp") == 0)
            key.curve = kSharp;
        else
            throw Exception("[HImage::Init]", std::string("Unknown curvetype: ") + curve + ".");
    });
    SetupRange();
}

void HImage::Reset()
{
    m_Keys.Reset();
}

void HImage::CacheData()
{
    m_pTextureLoader->Load(m_pHandlerAttr->Get("file"));
}

void HImage::LoadData()
{
    m_Texture = m_pTextureLoader->GetTexture(m_pHandlerAttr->Get("file"));
}

void HImage::Draw(long t)
{
    // The key a pair ends at decides how it is reached.
    const float f = m_Keys.Advance(t);
    // With x 0 at time 0 and x 10 at time 100, t 50 gives f 0.5: a linear second key yields x 5, a
    // sharp one already 10. The first key's curve has no effect, as no pair ends at it.
    if (m_Keys.Next().curve == kSharp)
        m_Keys.TakeNext(kValues);
    else
        m_Keys.Interpolate(f, kValues);
    const Attrib& now = m_Keys.Current();

    PlaceKey(now); // its size goes into the quad
    glColor3f(now.light, now.light, now.light);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
    DrawQuad(now.xs, now.ys);
    glDisable(GL_TEXTURE_2D);
    // Undoes the push made inside PlaceKey.
    glPopMatrix();
}

} // namespace Vq
