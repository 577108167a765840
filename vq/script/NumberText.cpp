#include "vq/script/NumberText.h"

#include <cmath>
#include <sstream>

namespace Vq {

std::string ftoa(float value)
{
    // The stream writes the sign bit of a not-a-number ("-nan" for 0/0 on most hardware);
    // every one of them reads "nan".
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
