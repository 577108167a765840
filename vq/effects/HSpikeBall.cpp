#include "vq/effects/HSpikeBall.h"

#include "vq/Exception.h"
#include "vq/io/ModelLoader.h"
#include "vq/io/loaders/Model.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Vq {

namespace {

const char* const kSpikeModel = "models/double_cone.ms3d";

// The most rotations that the sets of one ball, and those of all balls of a show together,
// may hold.
const unsigned long long kMaxRotations = 1 << 20;

// The rotations that a ball's sets hold: sticks in each of its states sets, a set without
// spikes counting as one, since its empty list still takes memory. Both bounds count this.
unsigned long long BallRotations(int sticks, int states)
{
    if (states < 1)
        return 0;
    return static_cast<unsigned long long>(std::max(sticks, 1)) * static_cast<unsigned long long>(states);
}

// The set that a key's state names, its state truncated toward zero, when it is one of the
// `sets` sets. The test is made on the number, so that no state outside them is converted.
bool FindSet(float state, double sets, std::size_t& index)
{
    const double set = std::trunc(static_cast<double>(state));
    if (!(set >= 0.0 && set < sets))
        return false;
    index = static_cast<std::size_t>(set);
    return true;
}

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

    // The cache thread draws three numbers for each rotation: a script may ask for only so many.
    if (BallRotations(m_Sticks, m_States) > kMaxRotations)
        throw Exception(fn, std::string("\"sticks\" ") + m_pHandlerAttr->Get("sticks") +
                                " and \"states\" " + m_pHandlerAttr->Get("states") +
                                " make more than " + std::to_string(kMaxRotations) + " rotations.");
    // Draw turns every spike between the sets of its two keys: each key of a ball with spikes
    // must name a set. Without spikes no set is used, and every state plays.
    if (m_Sticks >= 1)
        for (std::size_t i = 0; i < m_NodeAttrs.size(); ++i) {
            std::size_t set = 0;
            if (!FindSet(m_Keys.Keys()[i].state, m_States, set))
                throw Exception(fn, std::string("State \"") + m_NodeAttrs[i]->Get("state") +
                                        "\" names no rotation set.");
        }
    SetupRange();
}

void HSpikeBall::Reset()
{
    m_Keys.Reset();
}

void HSpikeBall::CacheData()
{
    static const char* fn = "[HSpikeBall::CacheData]";
    const int sticks = m_Sticks > 0 ? m_Sticks : 0;
    const int states = m_States > 0 ? m_States : 0;

    // The sets of every ball of the show share one bound, counted by the model loader that
    // they all are handed, before any of this ball's sets is made. A ball that Init took fits
    // on its own.
    if (!m_pModelLoader->ReserveCopies(BallRotations(m_Sticks, m_States), kMaxRotations))
        throw Exception(fn, std::string("\"sticks\" ") + m_pHandlerAttr->Get("sticks") +
                                " and \"states\" " + m_pHandlerAttr->Get("states") +
                                " bring the show's spike balls to more than " +
                                std::to_string(kMaxRotations) + " rotations.");

    m_Sets.reserve(states);
    std::vector<Rotation> set;
    set.reserve(sticks);
    for (int s = 0; s < states; ++s) {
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
    // Init has made sure that both states of a ball with spikes name a set; before CacheData()
    // there is none, and a ball without spikes uses none.
    std::size_t s0 = 0, s1 = 0;
    const double sets = static_cast<double>(m_Sets.size());
    if (m_Sticks >= 1 && FindSet(m_Keys.Prev().state, sets, s0) && FindSet(m_Keys.Next().state, sets, s1)) {
        const std::vector<Rotation>& from = m_Sets[s0];
        const std::vector<Rotation>& to = m_Sets[s1];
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
