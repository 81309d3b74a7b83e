// studio-core: command-line front of the dispatcher, for debugging and scripts.
//   studio-core call NAME ['JSON' | -]     print the JSON answer of one function
//   studio-core list                       list every function name
#include "api/dispatcher.h"

#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  const std::string usage =
      "usage: studio-core call NAME ['JSON'|-]\n       studio-core list\n";
  if (argc >= 2 && std::string(argv[1]) == "list") {
    for (const auto& name : studio::core_functions().names()) std::cout << name << '\n';
    return 0;
  }
  if (argc < 3 || std::string(argv[1]) != "call") {
    std::cerr << usage;
    return 2;
  }
  std::string args = argc >= 4 ? argv[3] : "{}";
  if (args == "-") args.assign(std::istreambuf_iterator<char>(std::cin), {});
  const std::string answer = studio::call(argv[2], args);
  std::cout << answer << '\n';
  return answer.rfind("{\"ok\":true", 0) == 0 ? 0 : 1;
}
