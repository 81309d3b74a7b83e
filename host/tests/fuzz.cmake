# libFuzzer targets of the host's outside-input parsers, built with clang
# beside the default (gcc) build, and a short bounded run of each as a test.
find_program(STUDIO_CLANGXX NAMES clang++)
pkg_check_modules(FUZZ_SODIUM IMPORTED_TARGET libsodium)
if(STUDIO_CLANGXX AND FUZZ_SODIUM_FOUND)
  set(FUZZ_DIR ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  file(MAKE_DIRECTORY ${FUZZ_DIR})
  set(HOST_SRC ${PROJECT_SOURCE_DIR}/host)
  # name | fuzz source | library sources it needs (comma-separated) | extra link flags
  set(STUDIO_FUZZERS
      "utf8_fuzz|net/utf8_fuzz.cpp|net/utf8.cpp|"
      "version_fuzz|update/version_fuzz.cpp|update/version.cpp|"
      "minisign_fuzz|update/minisign_fuzz.cpp|update/minisign.cpp|-lsodium"
      "charset_fuzz|net/charset_fuzz.cpp|net/charset.cpp,net/utf8.cpp|"
      "page_message_fuzz|app/page_message_fuzz.cpp|app/page_message.cpp,app/command_registry.cpp|")
  set(FUZZ_BINARIES)
  foreach(entry IN LISTS STUDIO_FUZZERS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 main)
    list(GET parts 2 lib)
    string(REPLACE "," ";" lib "${lib}")
    list(TRANSFORM lib PREPEND ${HOST_SRC}/)
    list(LENGTH parts n)
    set(link "")
    if(n GREATER 3)
      list(GET parts 3 link)
    endif()
    add_custom_command(
      OUTPUT ${FUZZ_DIR}/${name}
      COMMAND ${STUDIO_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I${HOST_SRC} -I${PROJECT_SOURCE_DIR}/core
              ${HOST_SRC}/${main} ${lib} ${link} -o ${FUZZ_DIR}/${name}
      DEPENDS ${HOST_SRC}/${main} ${lib}
      COMMENT "Building the ${name} fuzzer with clang")
    list(APPEND FUZZ_BINARIES ${FUZZ_DIR}/${name})
    add_test(NAME host.fuzz.${name}
             COMMAND ${FUZZ_DIR}/${name} -max_total_time=10 -rss_limit_mb=1024 -timeout=5)
    set_tests_properties(host.fuzz.${name} PROPERTIES TIMEOUT 60)
  endforeach()
  add_custom_target(host_fuzzers ALL DEPENDS ${FUZZ_BINARIES})
endif()
