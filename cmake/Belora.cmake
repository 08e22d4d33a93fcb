# Shared compile settings and helpers for every target of the project.

add_library(belora_options INTERFACE)
target_compile_options(belora_options INTERFACE -Wall -Wextra)
if(BELORA_WERROR)
  target_compile_options(belora_options INTERFACE -Werror)
endif()
if(BELORA_SANITIZE)
  target_compile_options(belora_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(belora_options INTERFACE -fsanitize=address,undefined)
endif()
if(BELORA_TSAN)
  target_compile_options(belora_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(belora_options INTERFACE -fsanitize=thread)
endif()

if(BELORA_FUZZ)
  # Coverage for the fuzzer in every library it links.
  target_compile_options(belora_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(belora_options INTERFACE -fsanitize=address,undefined)
endif()

# belora_library(name SOURCES ... DEPS ...)
# One static library per subsystem folder; include paths are rooted at the project
# so headers are named "support/ibytes.h", "protocol/frame.h", ...
function(belora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC belora_options ${ARG_DEPS})
endfunction()

# belora_test(name SOURCES ... [POSIX_ONLY ...] DEPS ...)
# One GoogleTest executable per library, registered with CTest. POSIX_ONLY sources
# (fork, network namespaces, pseudo-terminals, signals) are left out on Windows.
function(belora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;POSIX_ONLY;DEPS" ${ARGN})
  if(NOT WIN32)
    list(APPEND ARG_SOURCES ${ARG_POSIX_ONLY})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE belora_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator (Wine) each process costs seconds to start: one CTest test per
    # program, run through CMAKE_CROSSCOMPILING_EMULATOR, instead of one per case.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "BELORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data" TIMEOUT 900)
    return()
  endif()
  include(GoogleTest)
  # A hung test fails after five minutes instead of holding CI for ctest's 25.
  # Changes the tests make are journalled in the build folder, not in the user's journal.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BELORA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;BELORA_JOURNAL=${CMAKE_BINARY_DIR}/test-journal.sqlite" TIMEOUT 300)
endfunction()
