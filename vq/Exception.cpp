#include "vq/Exception.h"

#include <iostream>

namespace Vq {

Exception::Exception(const char* function, std::string message)
    : m_FunctionName(function), m_Message(std::move(message))
{
}

void Exception::Show() const
{
    std::cout << m_FunctionName << ' ' << m_Message << std::endl;
}

} // namespace Vq
