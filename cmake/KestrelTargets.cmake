# Helpers shared by every module. Third-party headers come in as SYSTEM so their warnings
# stay theirs. Warnings are errors with the compiler the code is kept clean for (g++ 12, what
# CI uses; tools/test.sh turns them on explicitly); another compiler finds warnings of its own,
# so there they stay warnings unless KESTREL_WERROR is set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(kestrel_werror_default ON)
else()
  set(kestrel_werror_default OFF)
endif()
option(KESTREL_WERROR "Treat compiler warnings as errors" ${kestrel_werror_default})
set(KESTREL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
if(KESTREL_WERROR)
  list(APPEND KESTREL_WARNINGS -Werror)
endif()
# GCC 12 at -O3 reports overlapping memcpy inside std::string's own code (a known false
# positive of its -Wrestrict); it is not a fault of ours, so it stays a warning there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KESTREL_WARNINGS -Wno-error=restrict)
endif()

# The longest a single test may run before CTest stops it (seconds), a few times what the
# slowest test needs on a busy machine (the fifteen-level autoplay: about 10 s in release, up
# to 110 s in the sanitizer build), so a hang shows in a minute or a few, not a quarter hour.
if(KESTREL_SANITIZE)
  set(kestrel_timeout_default 300)
else()
  set(kestrel_timeout_default 60)
endif()
unset(KESTREL_TEST_TIMEOUT CACHE)  # an earlier build kept it there
set(KESTREL_TEST_TIMEOUT ${kestrel_timeout_default})

# kestrel_include_root(<out-var> <name> <src folders>...)
# A folder in the build tree that shows only the named folders of src/ (as links). Code
# compiled against it alone cannot include a header of any other folder.
function(kestrel_include_root out name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(d ${ARGN})
    if(NOT IS_SYMLINK ${root}/${d})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${d} ${root}/${d} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# The engine modules' include root: src/platform only.
kestrel_include_root(KESTREL_PLATFORM_INCLUDE platform platform)

# kestrel_module(<name> DIR <dir> [DEPS <targets>...])
# A static library of every .cpp in <dir> (not recursive), public include root src/.
function(kestrel_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${KESTREL_PLATFORM_INCLUDE})
  target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# kestrel_game_module(<name> DIRS <src folders>... [DEPS <game modules>...])
# One game subsystem: a static library of every .cpp in its folders, which sees only its own
# folders, the engine layer and the game modules it names (and what those name in turn), so
# an include of any other game folder fails to build. Game modules link each other whole:
# every component registers itself by name and must reach the program even when no code
# names its type. A tier with no sources yet is an interface library.
function(kestrel_game_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${M_DIRS})
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${d})
      message(FATAL_ERROR "${name}: there is no folder src/${d}")
    endif()
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  kestrel_include_root(root ${name} ${M_DIRS})
  set(deps)
  foreach(dep ${M_DEPS})
    get_target_property(type ${dep} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND deps "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${root})
    target_compile_options(${name} PRIVATE ${KESTREL_WARNINGS})
    target_link_libraries(${name} PUBLIC kestrel_platform ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE kestrel_platform ${deps})
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTREL_GAME_DIRS ${M_DIRS})
  set_property(GLOBAL APPEND PROPERTY KESTREL_GAME_MODULES ${name})
endfunction()

# Fails the configure step when a folder of src/ (besides platform/) belongs to no game module:
# its code would otherwise be left out of the build without a word.
function(kestrel_check_game_dirs)
  get_property(claimed GLOBAL PROPERTY KESTREL_GAME_DIRS)
  file(GLOB entries RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*)
  foreach(e ${entries})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${e} AND NOT e STREQUAL "platform" AND NOT e IN_LIST claimed)
      message(FATAL_ERROR "src/${e}/ belongs to no game module: add it to a tier in src/CMakeLists.txt "
                          "(see \"Where things are\" in README.md)")
    endif()
  endforeach()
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
  set_tests_properties(\"\${t}\" PROPERTIES TIMEOUT ${KESTREL_TEST_TIMEOUT} ENVIRONMENT \"SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen;KESTREL_BINARY=$<TARGET_FILE:kestrel>;KESTREL_ASSETS=${PROJECT_SOURCE_DIR}/assets\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
