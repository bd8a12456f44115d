# Helpers shared by every module. Our own code builds with warnings as errors;
# third-party headers come in as SYSTEM so their warnings stay theirs.
set(KESTREL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Werror)
# GCC 12 at -O3 reports overlapping memcpy inside std::string's own code (a known false
# positive of its -Wrestrict); it is not a fault of ours, so it stays a warning there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KESTREL_WARNINGS -Wno-error=restrict)
endif()

# kestrel_module(<name> DIR <dir> [DEPS <targets>...])
# A static library of every .cpp in <dir> (not recursive), public include root src/.
function(kestrel_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# kestrel_test(<name> DIR <dir> DEPS <targets>...)
# One GoogleTest binary from every .cpp in <dir>, registered with CTest.
function(kestrel_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  # gtest_discover_tests(PROPERTIES) cannot carry a list value (only the first variable would
  # arrive), so the environment is set on the discovered tests by an include file.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(GENERATE OUTPUT ${env_file} CONTENT
"foreach(t IN LISTS ${name}_TESTS)
  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;KESTREL_BINARY=$<TARGET_FILE:kestrel>;KESTREL_ASSETS=${PROJECT_SOURCE_DIR}/assets\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
