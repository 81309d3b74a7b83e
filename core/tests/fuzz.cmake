# libFuzzer targets of the core's parsers of outside input, built with clang
# beside the default (gcc) build, and a short bounded run of each as a test.
find_program(STUDIO_CORE_CLANGXX NAMES clang++)
if(STUDIO_CORE_CLANGXX)
  set(CORE_FUZZ_DIR ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  file(MAKE_DIRECTORY ${CORE_FUZZ_DIR})
  set(CORE_SRC ${PROJECT_SOURCE_DIR}/core)
  # name | fuzz source | library sources it needs (comma-separated)
  set(STUDIO_CORE_FUZZERS
      "coach_stream_fuzz|client/coach_stream_fuzz.cpp|client/coach_stream.cpp,client/unicode_text.cpp,api/json.cpp"
      "light_markdown_fuzz|client/light_markdown_fuzz.cpp|client/light_markdown.cpp,client/redaction.cpp,client/unicode_text.cpp")
  set(CORE_FUZZ_BINARIES)
  foreach(entry IN LISTS STUDIO_CORE_FUZZERS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 main)
    list(GET parts 2 lib)
    string(REPLACE "," ";" lib "${lib}")
    list(TRANSFORM lib PREPEND ${CORE_SRC}/)
    add_custom_command(
      OUTPUT ${CORE_FUZZ_DIR}/${name}
      COMMAND ${STUDIO_CORE_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-exceptions
              -DJSON_NOEXCEPTION=1 -I${CORE_SRC} -isystem ${CMAKE_BINARY_DIR}/json-include
              ${CORE_SRC}/${main} ${lib} -o ${CORE_FUZZ_DIR}/${name}
      DEPENDS ${CORE_SRC}/${main} ${lib}
      COMMENT "Building the ${name} fuzzer with clang")
    list(APPEND CORE_FUZZ_BINARIES ${CORE_FUZZ_DIR}/${name})
    add_test(NAME core.fuzz.${name}
             COMMAND ${CORE_FUZZ_DIR}/${name} -max_total_time=10 -rss_limit_mb=1024 -timeout=5)
    set_tests_properties(core.fuzz.${name} PROPERTIES TIMEOUT 60)
  endforeach()
  add_custom_target(core_fuzzers ALL DEPENDS ${CORE_FUZZ_BINARIES})
endif()
