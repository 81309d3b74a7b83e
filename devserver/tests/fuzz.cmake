# libFuzzer target of the request-body decoding, built with clang beside the
# default build, and a short bounded run of it as a test.
find_program(STUDIO_CLANGXX NAMES clang++)
if(STUDIO_CLANGXX)
  set(DEVSERVER_FUZZ_DIR ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  file(MAKE_DIRECTORY ${DEVSERVER_FUZZ_DIR})
  set(SRC ${PROJECT_SOURCE_DIR})
  set(FUZZ_SOURCES
      ${SRC}/devserver/server/request_body_fuzz.cpp ${SRC}/devserver/server/request_body.cpp ${SRC}/devserver/server/unread_body.cpp
      ${SRC}/devserver/server/reply.cpp ${SRC}/devserver/server/error_codes.cpp
      ${SRC}/devserver/server/routes.cpp ${SRC}/core/api/json.cpp)
  add_custom_command(
    OUTPUT ${DEVSERVER_FUZZ_DIR}/request_body_fuzz
    COMMAND ${STUDIO_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -DJSON_NOEXCEPTION=1
            -I${SRC}/devserver -I${SRC}/core ${FUZZ_SOURCES} -o ${DEVSERVER_FUZZ_DIR}/request_body_fuzz
    DEPENDS ${FUZZ_SOURCES}
    COMMENT "Building the request_body_fuzz fuzzer with clang")
  add_custom_target(devserver_fuzzers ALL DEPENDS ${DEVSERVER_FUZZ_DIR}/request_body_fuzz)
  add_test(NAME devserver.fuzz.request_body_fuzz
           COMMAND ${DEVSERVER_FUZZ_DIR}/request_body_fuzz -max_total_time=10 -rss_limit_mb=1024 -timeout=5)
  set_tests_properties(devserver.fuzz.request_body_fuzz PROPERTIES TIMEOUT 60)
endif()
