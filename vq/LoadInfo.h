#pragma once

struct SDL_cond;
struct SDL_mutex;

namespace Vq {

// The progress of n weighted items, shared by the cache thread and the loading screen under
// one lock. The cache thread holds the lock while it works on an item, so a reader of the
// total waits until that item is done; with HandOver it lets the reader see each change
// before it takes the lock again.
class LoadInfo {
public:
    // n items (at least 1), each at progress 0 with weight 1/n.
    explicit LoadInfo(int n);
    ~LoadInfo();
    LoadInfo(const LoadInfo&) = delete;
    LoadInfo& operator=(const LoadInfo&) = delete;

    // Sum of progress times weight over all items, taken under the lock. Reading it ends the
    // wait of a writer in HandOver.
    float GetTotal();
    // Sets item i's weight; takes no lock, so it is for set-up before a second thread exists.
    void SetSize(int i, float weight);
    // Item i's progress; read and write it only while holding the lock.
    float* GetState(int i);
    void LockState();
    void ReleaseState();
    // For the writer, holding the lock after it changed a state: waits, with the lock given
    // up meanwhile, until GetTotal has read the change, and returns holding the lock again.
    // A mere lock and release would not do: the waiting reader is not woken in between.
    void HandOver();
    // No reader is coming any more (shut-down): a writer waiting in HandOver goes on, and
    // later calls of HandOver do not wait.
    void StopHandOver();

private:
    float* m_pState;
    float* m_pWeight;
    int m_Count;
    SDL_mutex* m_pMutex;
    SDL_cond* m_pRead;   // signalled when GetTotal has read a change handed over
    bool m_Unread;       // a change handed over that GetTotal has not read yet
    bool m_HandOverStopped;
};

} // namespace Vq
