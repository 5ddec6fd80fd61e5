#pragma once

#include <stdexcept>
#include <string>

// Reading a request body failed. status() is the answer the request deserves: 413 when the body
// grows over its route's limit, 400 when its chunked framing is malformed, or 0 when the connection
// closed, timed out or the request was already answered, so no answer can reach the client.
// A handler may let it escape: the server then answers with that status itself.
class HttpBodyError : public std::runtime_error
{
public:
    HttpBodyError(int status, const std::string &what);

    int status() const { return m_status; }

private:
    int m_status;
};
