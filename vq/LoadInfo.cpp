#include "vq/LoadInfo.h"

#include "vq/Exception.h"

#include <SDL.h>

#include <string>

namespace Vq {

LoadInfo::LoadInfo(int n)
    : m_pState(nullptr), m_pWeight(nullptr), m_Count(n), m_pMutex(SDL_CreateMutex()), m_pRead(SDL_CreateCond()),
      m_Unread(false), m_HandOverStopped(false)
{
    // Without its lock the record would be shared unguarded between the two threads.
    if (!m_pMutex || !m_pRead) {
        const std::string error = SDL_GetError();
        SDL_DestroyCond(m_pRead);
        SDL_DestroyMutex(m_pMutex);
        throw Exception("[LoadInfo::LoadInfo]", "Failed to create the lock: " + error);
    }
    m_pState = new float[n];
    m_pWeight = new float[n];
    const float weight = 1.0f / n;
    for (int i = 0; i < n; ++i) {
        m_pState[i] = 0.0f;
        m_pWeight[i] = weight;
    }
}

LoadInfo::~LoadInfo()
{
    SDL_DestroyCond(m_pRead);
    SDL_DestroyMutex(m_pMutex);
    delete[] m_pWeight;
    delete[] m_pState;
}

float LoadInfo::GetTotal()
{
    LockState();
    float total = 0.0f;
    for (int i = 0; i < m_Count; ++i)
        total += m_pState[i] * m_pWeight[i];
    if (m_Unread) {
        m_Unread = false;
        SDL_CondSignal(m_pRead);
    }
    ReleaseState();
    return total;
}

void LoadInfo::SetSize(int i, float weight)
{
    m_pWeight[i] = weight;
}

float* LoadInfo::GetState(int i)
{
    return &m_pState[i];
}

void LoadInfo::LockState()
{
    SDL_mutexP(m_pMutex);
}

void LoadInfo::ReleaseState()
{
    SDL_mutexV(m_pMutex);
}

void LoadInfo::HandOver()
{
    m_Unread = true;
    while (m_Unread && !m_HandOverStopped)
        SDL_CondWait(m_pRead, m_pMutex);
}

void LoadInfo::StopHandOver()
{
    LockState();
    m_HandOverStopped = true;
    SDL_CondSignal(m_pRead);
    ReleaseState();
}

} // namespace Vq
