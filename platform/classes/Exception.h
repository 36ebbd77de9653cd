// The one exception class of the class library; every failure the program reports is one of these.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message(message) {}
    // The whole text, NUL bytes included; what() would end at the first one.
    std::string Message() const { return message; }

private:
    std::string message;
};

// Raised when the system cannot provide a resource, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
