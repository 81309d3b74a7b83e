// Plain C exports of the dispatcher for the web view. No generated JS glue:
// the page's security policy forbids eval, so the UI instantiates this module
// itself (ui/src/core/wasmModule.ts).
#include "api/dispatcher.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

char* heap_copy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

}  // namespace

extern "C" {

// Returns a heap copy of the JSON envelope; release it with studio_free.
__attribute__((used)) char* studio_call(const char* name, const char* args_json) {
  return heap_copy(studio::call(name ? name : "", args_json ? args_json : ""));
}

// studio_call with the argument `key` set to `length` bytes of `text`, which
// need no terminator and are not escaped into the arguments.
__attribute__((used)) char* studio_call_text_in(const char* name, const char* args_json, const char* key,
                                                const char* text, std::size_t length) {
  studio::TextBeside beside{key ? key : "", std::string_view(text ? text : "", text ? length : 0)};
  return heap_copy(studio::call(name ? name : "", args_json ? args_json : "", beside));
}

// studio_call whose answer's string member `key` comes out as raw bytes at
// *text_out (length at *length_out; null when the answer had no such text).
// The bytes are not copied: they stay valid until the next call into the
// module, and the caller copies what it keeps (never frees them). A whole
// vault document runs to tens of megabytes.
__attribute__((used)) char* studio_call_text_out(const char* name, const char* args_json, const char* key,
                                                 char** text_out, std::size_t* length_out) {
  static std::optional<std::string> kept;
  kept.reset();  // the previous answer's bytes go before the next is made
  studio::TextBeside beside{key ? key : "", std::nullopt, &kept};
  char* answer = heap_copy(studio::call(name ? name : "", args_json ? args_json : "", beside));
  *text_out = kept ? kept->data() : nullptr;
  *length_out = kept ? kept->size() : 0;
  return answer;
}

__attribute__((used)) void studio_free(char* text) { std::free(text); }

}  // extern "C"
