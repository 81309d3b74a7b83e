#include "net/development_backend.h"

#include "net/allow_list.h"
#include "net/http_client.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace studio::host {

std::vector<std::string> development_connect_to(const std::string& address) {
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos) return {};
  const std::string ip = address.substr(0, colon);
  const std::string port = address.substr(colon + 1);
  if (ip != "127.0.0.1" || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
    return {};
  }
  std::vector<std::string> out;
  for (Flavour f : {Flavour::China, Flavour::Global}) {
    for (const auto& host : allowed_api_hosts(f)) out.push_back(host + ":443:" + ip + ":" + port);
  }
  return out;
}

std::string use_development_backend_from_environment() {
#ifdef STUDIO_DEVELOPMENT_BACKEND
  const char* address = std::getenv("STUDIO_DEV_BACKEND");
  const char* ca = std::getenv("STUDIO_DEV_CA");
  if (address == nullptr || *address == '\0') return "";
  std::vector<std::string> connect_to = development_connect_to(address);
  if (connect_to.empty()) return "development backend ignored: STUDIO_DEV_BACKEND must be 127.0.0.1:PORT";
  // The address is checked first, so a bad address is the error reported; either refusal leaves
  // any earlier transport untouched.
  if (ca == nullptr || !std::filesystem::is_regular_file(ca)) return "development backend ignored: STUDIO_DEV_CA is not a file";
  HttpTestTransport transport;
  transport.ca_file = ca;
  transport.connect_to = std::move(connect_to);
  // This replaces any transport set before; perform copies it once at the start of each request,
  // so requests already running keep the previous one.
  set_http_test_transport(std::move(transport));
  return std::string("development backend: edition hosts connect to ") + address;
#else
  return "";
#endif
}

std::optional<std::string> development_update_key() {
#ifdef STUDIO_DEVELOPMENT_BACKEND
  const char* path = std::getenv("STUDIO_DEV_UPDATE_KEY");
  if (path == nullptr || *path == '\0') return std::nullopt;
  // A file that cannot be opened gives nullopt, as an unset variable does; an empty file gives an
  // empty string instead.
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
#else
  return std::nullopt;
#endif
}

}  // namespace studio::host
