#pragma once

#include <stdexcept>

// The server could not be set up: an unusable key or certificate, or a port it could not bind.
class HttpServerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
