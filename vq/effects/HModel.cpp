#include "vq/effects/HModel.h"

#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Model.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

#include <cstdlib>

namespace Vq {

namespace {

const Keyframes<HModel::Attrib>::Table<13> kValues = {
    {"x", &HModel::Attrib::x},   {"y", &HModel::Attrib::y},   {"z", &HModel::Attrib::z},
    {"xs", &HModel::Attrib::xs}, {"ys", &HModel::Attrib::ys}, {"zs", &HModel::Attrib::zs},
    {"xr", &HModel::Attrib::xr}, {"yr", &HModel::Attrib::yr}, {"zr", &HModel::Attrib::zr},
    {"r", &HModel::Attrib::r},   {"g", &HModel::Attrib::g},   {"b", &HModel::Attrib::b},
    {"light", &HModel::Attrib::light},
};

} // namespace

HModel::HModel()
{
    m_pHandlerAttr->Insert("file", "required");
    m_pHandlerAttr->Insert("textured", "1");
    m_pHandlerAttr->Insert("ftex", "");

    m_pNodeAttr->Insert("time", "required");
    m_pNodeAttr->Insert("x", "0");
    m_pNodeAttr->Insert("y", "0");
    m_pNodeAttr->Insert("z", "0");
    m_pNodeAttr->Insert("r", "1");
    m_pNodeAttr->Insert("g", "1");
    m_pNodeAttr->Insert("b", "1");
    m_pNodeAttr->Insert("xs", "1");
    m_pNodeAttr->Insert("ys", "1");
    m_pNodeAttr->Insert("zs", "1");
    m_pNodeAttr->Insert("xr", "0");
    m_pNodeAttr->Insert("yr", "0");
    m_pNodeAttr->Insert("zr", "0");
    m_pNodeAttr->Insert("light", "1");
}

void HModel::Init()
{
    m_Keys.Build(m_NodeAttrs, kValues);
    m_Textured = atoi(m_pHandlerAttr->Get("textured")) != 0;
    m_FTex = m_pHandlerAttr->Get("ftex");
    SetupRange();
}

void HModel::Reset()
{
    m_Keys.Reset();
}

void HModel::CacheData()
{
    m_pModelLoader->Load(m_pHandlerAttr->Get("file"));
    if (m_FTex.empty())
        m_Texture = 0;
    else
        m_pTextureLoader->Load(m_FTex.c_str());
}

void HModel::LoadData()
{
    m_pModel = m_pModelLoader->GetModel(m_pHandlerAttr->Get("file"));
    if (!m_FTex.empty())
        m_Texture = m_pTextureLoader->GetTexture(m_FTex.c_str());
}

void HModel::Draw(long t)
{
    m_Keys.Animate(t, kValues);
    const Attrib& key = m_Keys.Current();

    PlaceScaledKey(key);
    glColor3f(key.light, key.light, key.light);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    if (m_Textured)
        glEnable(GL_TEXTURE_2D);
    SetLight1Colour(key);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
    m_pModel->Draw();
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    if (m_Textured)
        glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

} // namespace Vq
