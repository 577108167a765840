#pragma once

namespace Vq {

// A closed span of milliseconds: both ends belong to it.
class TimeRange {
public:
    void SetRange(long start, long end)
    {
        m_Start = start;
        m_End = end;
    }
    bool IsActive(long t) const { return m_Start <= t && t <= m_End; }

protected:
    long m_Start = 0;
    long m_End = -1;
};

} // namespace Vq
