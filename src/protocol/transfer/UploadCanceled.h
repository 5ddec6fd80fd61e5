#pragma once

#include <stdexcept>

// The session of an upload stopped sending while the file was written.
class UploadCanceled : public std::runtime_error
{
public:
    UploadCanceled();
};
