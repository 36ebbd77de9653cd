// The one exception class of the class library; every failure the program reports is one of these.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised when the system cannot provide a resource, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
