// Plain C exports of the dispatcher for the web view. No generated JS glue:
// the page's security policy forbids eval, so the UI instantiates this module
// itself (ui/src/core/wasmModule.ts).
#include "api/dispatcher.h"

#include <cstdlib>
#include <cstring>

extern "C" {

// Returns a heap copy of the JSON envelope; release it with studio_free.
__attribute__((used)) char* studio_call(const char* name, const char* args_json) {
  std::string answer = studio::call(name ? name : "", args_json ? args_json : "");
  char* out = static_cast<char*>(std::malloc(answer.size() + 1));
  if (out != nullptr) std::memcpy(out, answer.c_str(), answer.size() + 1);
  return out;
}

__attribute__((used)) void studio_free(char* text) { std::free(text); }

}  // extern "C"
