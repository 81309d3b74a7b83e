/*
 * Loads the HTTP transport module from the running program's folder with dlopen and returns its
 * exported engine factory. http_engine_factory finds that folder through /proc/self/exe,
 * serialises loading with a function-local mutex and remembers the first factory that loads, so
 * later calls return the same pointer; a failure is not remembered. load_http_module checks the
 * file, loads it and looks up the entry, with a distinct error for each step.
 */
#include "net/http_module.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <system_error>

namespace studio::host {

Result<HttpEngineFactory> load_http_module(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kHttpModuleFile;
  std::error_code ec;
  // The error_code overload does not throw, so an unreadable folder is reported as a missing
  // module.
  if (!std::filesystem::is_regular_file(file, ec)) {
    return Error{"the HTTP module " + file.string() + " is missing (it belongs beside the program)"};
  }
  // RTLD_LOCAL: libcurl and its TLS stack stay private to the module.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Error{"the HTTP module could not be loaded: " + std::string(why ? why : file.string())};
  }
  // The entry's name carries the ABI number, so a library lacking it is treated as another build
  // and its handle is released. On success the handle stays open, which keeps the returned
  // function callable.
  void* entry = dlsym(handle, kHttpEngineEntry);
  if (entry == nullptr) {
    dlclose(handle);
    return Error{"the HTTP module " + file.string() + " is from another build (it has no " +
                 std::string(kHttpEngineEntry) + ")"};
  }
  return reinterpret_cast<HttpEngineFactory>(entry);
}

Result<HttpEngineFactory> http_engine_factory() {
  static std::mutex mutex;
  static HttpEngineFactory loaded = nullptr;
  std::lock_guard lock(mutex);
  if (loaded != nullptr) return loaded;
  std::error_code ec;
  // On Linux this link gives the absolute path of the running executable, whatever the working
  // directory.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Error{"cannot locate the running program to find the HTTP module: " + ec.message()};
  auto factory = load_http_module(program.parent_path());
  if (factory) loaded = *factory;
  return factory;
}

}  // namespace studio::host
