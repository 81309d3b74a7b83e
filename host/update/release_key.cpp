// The release signing key comes from the build setting, so a build for another
// release signer changes the setting rather than the code.
#include "update/update_config.h"

#ifndef STUDIO_UPDATE_PUBLIC_KEY
#error "STUDIO_UPDATE_PUBLIC_KEY is set by host/CMakeLists.txt"
#endif

namespace studio::host::update_config {

const std::string_view kPublicKey = STUDIO_UPDATE_PUBLIC_KEY;

}  // namespace studio::host::update_config
