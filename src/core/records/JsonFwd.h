#pragma once

#include <nlohmann/json_fwd.hpp>

// Records are written with keys in field order, so they use the insertion-ordered JSON type.
using Json = nlohmann::ordered_json;
