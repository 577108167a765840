#pragma once

#include <string>

namespace Vq {

// The float widened to double and written as "%g" with precision 6 ("2.5", "0.333333", "1e+06").
std::string ftoa(float value);
// Plain decimal ("-42").
std::string itoa(int value);

} // namespace Vq
