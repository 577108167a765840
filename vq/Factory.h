#pragma once

namespace Vq {

// A registry entry that makes new objects of one class derived from T.
template <class T>
class Factory {
public:
    virtual ~Factory() = default;
    virtual T* Create() = 0;
};

} // namespace Vq
