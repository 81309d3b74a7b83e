// Finds and loads the HTTP transport module (see http_engine.h) beside the
// running program: the build folder of the program, or its installed bundle.
#pragma once

#include "api/result.h"
#include "net/http_engine.h"

#include <filesystem>

namespace studio::host {

// The module's engine factory, loaded on the first call and kept for the
// life of the process. A failure is not kept: the next call tries again.
Result<HttpEngineFactory> http_engine_factory();

// Loads kHttpModuleFile from `folder` (each call loads anew; the library
// stays loaded). Errors name the file and what is wrong with it.
Result<HttpEngineFactory> load_http_module(const std::filesystem::path& folder);

}  // namespace studio::host
