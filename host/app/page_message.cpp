#include "app/page_message.h"

#include <vector>

namespace studio::host {
namespace {

// nlohmann's DOM builder is iterative; this wrapper stops building below
// kMaxMessageDepth and puts an empty container of the same kind in place of
// anything deeper.
class BoundedDomSax {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit BoundedDomSax(Json& out) : dom_(out, false) {}

  bool null() { return skipping() || dom_.null(); }
  bool boolean(bool v) { return skipping() || dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return skipping() || dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return skipping() || dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) { return skipping() || dom_.number_float(v, s); }
  bool string(string_t& v) { return skipping() || dom_.string(v); }
  bool binary(binary_t& v) { return skipping() || dom_.binary(v); }
  bool key(string_t& k) { return skipping() || dom_.key(k); }

  bool start_object(std::size_t n) { return open(false, n); }
  bool start_array(std::size_t n) { return open(true, n); }
  bool end_object() { return close(false); }
  bool end_array() { return close(true); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool skipping() const { return skipped_ > 0; }

  bool open(bool array, std::size_t n) {
    if (skipping()) {
      ++skipped_;
      return true;
    }
    if (depth_ >= kMaxMessageDepth) {
      // The first level too deep: an empty stand-in, then skip its content.
      if (!(array ? dom_.start_array(0) && dom_.end_array() : dom_.start_object(0) && dom_.end_object())) {
        return false;
      }
      skipped_ = 1;
      return true;
    }
    ++depth_;
    return array ? dom_.start_array(n) : dom_.start_object(n);
  }

  bool close(bool array) {
    if (skipping()) {
      --skipped_;
      return true;
    }
    --depth_;
    return array ? dom_.end_array() : dom_.end_object();
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;      // open containers being built; the message object is 1
  long skipped_ = 0;   // open containers inside a stand-in
};

}  // namespace

std::optional<PageMessage> decode_page_message(std::string_view text) {
  Json message;
  BoundedDomSax sax(message);
  if (!Json::sax_parse(text.begin(), text.end(), &sax) || !message.is_object()) return std::nullopt;
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer()) return std::nullopt;
  PageMessage out;
  out.id = id->get<long long>();
  if (auto command = message.find("command"); command != message.end() && command->is_string()) {
    out.command = std::move(command->get_ref<std::string&>());
  }
  if (auto args = message.find("args"); args != message.end()) {
    out.args = std::move(*args);  // moved, not copied: a vault payload can be many megabytes
  } else {
    out.args = Json::object();
  }
  return out;
}

}  // namespace studio::host
