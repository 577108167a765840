#include "vq/effects/HCamera.h"

#include "vq/Exception.h"
#include "vq/script/Map.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

namespace Vq {

namespace {

const KeyValue<HCamera::Attrib> kValues[] = {{"z", &HCamera::Attrib::z}};

} // namespace

HCamera::HCamera()
{
    m_pHandlerAttr->Insert("type", "persp");
    m_pNodeAttr->Insert("time", "required");
    m_pNodeAttr->Insert("z", "0");
}

void HCamera::Init()
{
    m_Keys.Build(m_NodeAttrs, kValues);
    const char* type = m_pHandlerAttr->Get("type");
    if (strcmp(type, "persp") == 0)
        m_Perspective = true;
    else if (strcmp(type, "ortho") == 0)
        m_Perspective = false;
    else
        throw Exception("[HCamera::Init]", "Unknown type, allowed: persp or ortho.");
    SetupRange();
}

void HCamera::Reset()
{
    m_Keys.Reset();
    m_ProjectionSet = false;
}

void HCamera::Draw(long t)
{
    if (!m_ProjectionSet) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (m_Perspective)
            gluPerspective(45.0, 1.3333333333333333, 1.0, 100.0);
        else
            glOrtho(0.0, 800.0, 0.0, 600.0, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_ProjectionSet = true;
    }

    // The frame state of the show's start, again: a multicube drawn before may have changed it.
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    m_Keys.Animate(t, kValues);
    // No push: the view stays moved for the rest of the frame.
    glTranslatef(0.0f, 0.0f, -m_Keys.Current().z);
}

} // namespace Vq
