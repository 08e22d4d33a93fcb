# GoogleTest for a cross build: the host's libraries are of no use to a Windows target,
# so it is built here from Debian's source unless the target root already has it.
# Included in place of a bare find_package(GTest REQUIRED).
if(TARGET GTest::gtest)
  return()
endif()
find_package(GTest QUIET)
if(GTest_FOUND AND TARGET GTest::gtest AND TARGET GTest::gtest_main)
  return()
endif()
set(BELORA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source to build for the target")
if(NOT EXISTS ${BELORA_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest for the target and no source at ${BELORA_GTEST_SOURCE}")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${BELORA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Not ours to keep free of warnings.
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -w)
endforeach()
# Recent GoogleTest names its targets GTest::... itself; older releases do not.
foreach(target gtest gtest_main)
  if(NOT TARGET GTest::${target})
    add_library(GTest::${target} ALIAS ${target})
  endif()
endforeach()
set(GTest_FOUND TRUE)
