// Data files of the areas (areas/<area>/*.json: prices, day content, the
// review letter's wording…), compiled in by embed_area_data.cmake.
#pragma once

#include "api/json.h"

#include <optional>
#include <string_view>

namespace studio::devserver {

// The text of one data file by its path under areas/, e.g.
// "commerce/prices.json"; nullopt when there is no such file.
std::optional<std::string_view> area_data(std::string_view path);

// The file parsed; throws std::logic_error when it is missing or not JSON
// (a build fault, found by the first test that starts a server).
const Json& area_json(std::string_view path);

}  // namespace studio::devserver
