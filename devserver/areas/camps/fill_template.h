// Fills "{name}" placeholders of a data-file text with values; unknown
// names are left as they stand.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace studio::devserver {

using TemplateValues = std::map<std::string, std::string, std::less<>>;

std::string fill_template(std::string_view text, const TemplateValues& values);

}  // namespace studio::devserver
