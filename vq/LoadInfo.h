#pragma once

struct SDL_mutex;

namespace Vq {

// The progress of n weighted items, shared by the cache thread and the loading screen under
// one lock. The cache thread holds the lock while it works on an item, so a reader of the
// total waits until that item is done.
class LoadInfo {
public:
    // n items (at least 1), each at progress 0 with weight 1/n.
    explicit LoadInfo(int n);
    ~LoadInfo();
    LoadInfo(const LoadInfo&) = delete;
    LoadInfo& operator=(const LoadInfo&) = delete;

    // Sum of progress times weight over all items, taken under the lock.
    float GetTotal();
    // Sets item i's weight; takes no lock, so it is for set-up before a second thread exists.
    void SetSize(int i, float weight);
    // Item i's progress; read and write it only while holding the lock.
    float* GetState(int i);
    void LockState();
    void ReleaseState();

private:
    float* m_pState;
    float* m_pWeight;
    int m_Count;
    SDL_mutex* m_pMutex;
};

} // namespace Vq
