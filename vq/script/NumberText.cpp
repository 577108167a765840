#include "vq/script/NumberText.h"

#include <sstream>

namespace Vq {

std::string ftoa(float value)
{
    std::ostringstream out;
    out << static_cast<double>(value);
    return out.str();
}

std::string itoa(int value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace Vq
