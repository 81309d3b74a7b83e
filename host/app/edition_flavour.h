// The host's own edition test: China flavour when the product name contains
// "语帆" or, failing that, the bundle identifier contains "wexo".
#pragma once

#include <string_view>

namespace studio::host {

bool is_wexo_identity(std::string_view product_name, std::string_view bundle_identifier);
// The test applied to this build's identity.
bool is_wexo_app();

}  // namespace studio::host
