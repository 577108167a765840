#include "vq/effects/HSpikeBall.h"

#include "vq/Exception.h"
#include "vq/io/ModelLoader.h"
#include "vq/io/loaders/Model.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Vq {

namespace {

const char* const kSpikeModel = "models/double_cone.ms3d";

// The most rotations that the sets of one ball may hold.
const long long kMaxRotations = 1 << 20;

// A generator value of 0 to 2^31 - 1 as an angle of 0 to 360 degrees.
float Angle(int value)
{
    return static_cast<float>(value) * (1.0f / 2147483648.0f) * 360.0f;
}

} // namespace

HSpikeBall::HSpikeBall()
{
    m_pHandlerAttr->Insert("sticks", "32");
    m_pHandlerAttr->Insert("states", "1");

    DeclareLitKey(m_pNodeAttr);
    m_pNodeAttr->Insert("state", "0");
}

void HSpikeBall::Init()
{
    static const char* fn = "[HSpikeBall::Init]";
    m_Keys.Build(m_NodeAttrs, kLitValues<Attrib>, [](Map& node, Attrib& key) {
        key.state = KeyNumber(node.Get("state"));
    });
    m_Sticks = atoi(m_pHandlerAttr->Get("sticks"));
    m_States = atoi(m_pHandlerAttr->Get("states"));

    // The sets hold sticks x states rotations, a set without spikes counting as one, and the
    // cache thread draws three numbers for each: a script may ask for only so many.
    const long long perSet = std::max(m_Sticks, 1);
    if (m_States > 0 && perSet * m_States > kMaxRotations)
        throw Exception(fn, std::string("\"sticks\" ") + m_pHandlerAttr->Get("sticks") +
                                " and \"states\" " + m_pHandlerAttr->Get("states") +
                                " make more than " + std::to_string(kMaxRotations) + " rotations.");
    // Draw turns every spike between the sets of its two keys: each key must name a set.
    // The test is made on the number, so that no state outside int is ever truncated.
    if (m_Sticks >= 1) {
        for (std::size_t i = 0; i < m_NodeAttrs.size(); ++i) {
            const double state = m_Keys.Keys()[i].state;
            if (!(state > -1.0 && state < static_cast<double>(m_States)))
                throw Exception(fn, std::string("State \"") + m_NodeAttrs[i]->Get("state") +
                                        "\" names no rotation set.");
        }
    }
    SetupRange();
}

void HSpikeBall::Reset()
{
    m_Keys.Reset();
}

void HSpikeBall::CacheData()
{
    const int sticks = m_Sticks > 0 ? m_Sticks : 0;
    std::vector<Rotation> set;
    set.reserve(sticks);
    for (int s = 0; s < m_States; ++s) {
        set.clear();
        for (int i = 0; i < sticks; ++i) {
            Rotation rotation;
            rotation.x = Angle(rand());
            rotation.y = Angle(rand());
            rotation.z = Angle(rand());
            set.push_back(rotation);
        }
        m_Sets.push_back(set);
    }
    m_Rotations.reserve(sticks);
    m_pModelLoader->Load(kSpikeModel);
}

void HSpikeBall::LoadData()
{
    m_pModel = m_pModelLoader->GetModel(kSpikeModel);
}

void HSpikeBall::Draw(long t)
{
    const float f = m_Keys.Animate(t, kLitValues<Attrib>);
    const Attrib& key = m_Keys.Current();

    m_Rotations.clear();
    if (m_Sticks >= 1) {
        // Init has made sure that both states name a set.
        const std::vector<Rotation>& from = m_Sets[static_cast<int>(m_Keys.Prev().state)];
        const std::vector<Rotation>& to = m_Sets[static_cast<int>(m_Keys.Next().state)];
        for (int i = 0; i < m_Sticks; ++i) {
            Rotation rotation;
            rotation.x = from[i].x + f * (to[i].x - from[i].x);
            rotation.y = from[i].y + f * (to[i].y - from[i].y);
            rotation.z = from[i].z + f * (to[i].z - from[i].z);
            m_Rotations.push_back(rotation);
        }
    }

    PlaceScaledKey(key);
    glColor3f(key.light * key.r, key.light * key.g, key.light * key.b);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    SetLight1Colour(key);
    glPushMatrix();
    for (const Rotation& rotation : m_Rotations) {
        glPushMatrix();
        glRotatef(rotation.x, 1, 0, 0);
        glRotatef(rotation.y, 0, 1, 0);
        glRotatef(rotation.z, 0, 0, 1);
        glScalef(0.05f, 0.05f, 0.05f);
        m_pModel->Draw();
        glPopMatrix();
    }
    glPopMatrix();
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    glPopMatrix();
}

} // namespace Vq
