#pragma once

#include <string>

namespace Vq {

// The one error type: a tag naming the raising operation ("[Class::Method]") and a message.
class Exception {
public:
    Exception(const char* function, std::string message);

    // Writes tag, one space and message as one line to standard output.
    void Show() const;
    const char* GetFunctionName() const { return m_FunctionName.c_str(); }
    const char* GetMessage() const { return m_Message.c_str(); }

private:
    std::string m_FunctionName;
    std::string m_Message;
};

} // namespace Vq
