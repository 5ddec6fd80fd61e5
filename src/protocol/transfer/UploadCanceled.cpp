#include "protocol/transfer/UploadCanceled.h"

UploadCanceled::UploadCanceled()
    : std::runtime_error("File save canceled")
{ }
