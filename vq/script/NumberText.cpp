#include "vq/script/NumberText.h"

#include <cmath>
#include <sstream>

namespace Vq {

std::string ftoa(float value)
{
    // The stream would write a NaN with its sign bit set, such as the 0 / 0 of x86, as "-nan".
    if (std::isnan(value))
        return "nan";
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
