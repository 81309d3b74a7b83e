/*
 * Classifies a build as the wexo flavour by its product name or bundle identifier, and applies
 * that test to this build's identity.
 */
#include "app/edition_flavour.h"

#include "app/app_identity.h"

namespace studio::host {

bool is_wexo_identity(std::string_view product_name, std::string_view bundle_identifier) {
  return product_name.find("语帆") != std::string_view::npos ||
         bundle_identifier.find("wexo") != std::string_view::npos;
}

bool is_wexo_app() { return is_wexo_identity(identity::kProductName, identity::kBundleIdentifier); }

}  // namespace studio::host
