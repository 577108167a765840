#pragma once

#include "vq/Factory.h"
#include "vq/Handler.h"

namespace Vq {

// Makes default-constructed handlers of the effect class T; the caller owns each one.
template <class T>
class HandlerFactory : public Factory<Handler> {
public:
    Handler* Create() override { return new T; }
};

} // namespace Vq
