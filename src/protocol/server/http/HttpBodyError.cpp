#include "protocol/server/http/HttpBodyError.h"

HttpBodyError::HttpBodyError(int status, const std::string &what)
    : std::runtime_error(what)
    , m_status(status)
{ }
