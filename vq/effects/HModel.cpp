/*
 * Animates a model that the model loader owns and draws it under light 1. Init must come before
 * CacheData and LoadData, which use the texture path it stores, and LoadData must set the model
 * pointer before Draw.
 */
#include "vq/effects/HModel.h"

#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/Model.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

#include <cstdlib>

namespace Vq {

HModel::HModel()
{
    m_pHandlerAttr->Insert("file", "required");
    m_pHandlerAttr->Insert("textured", "1");
    m_pHandlerAttr->Insert("ftex", "");

    DeclareLitKey(m_pNodeAttr);
}

void HModel::Init()
{
    m_Keys.Build(m_NodeAttrs, kLitValues<Attrib>);
    // Text that is not a number gives 0 here and so turns texturing off.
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
    m_Keys.Animate(t, kLitValues<Attrib>);
    const Attrib& key = m_Keys.Current();

    PlaceScaledKey(key);
    glColor3f(key.light, key.light, key.light);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    if (m_Textured)
        glEnable(GL_TEXTURE_2D);
    SetLight1Colour(key);
    // Without "ftex" this binds 0, so a texture left bound by an earlier handler does not reach
    // groups that bind none themselves.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
    m_pModel->Draw();
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    if (m_Textured)
        glDisable(GL_TEXTURE_2D);
    // Matches the push in PlaceScaledKey; otherwise this model's placement would carry over to
    // later handlers.
    glPopMatrix();
}

} // namespace Vq
