# Shared build settings and the helpers every subsystem uses.

add_library(vimo_options INTERFACE)
target_compile_options(vimo_options INTERFACE -Wall -Wextra)
target_include_directories(vimo_options INTERFACE ${VIMO_ROOT}/src)
if(VIMO_ASSERTS)
  target_compile_definitions(vimo_options INTERFACE VIMO_ASSERTS=1)
else()
  target_compile_definitions(vimo_options INTERFACE VIMO_ASSERTS=0)
endif()

if(VIMO_ASAN AND VIMO_TSAN)
  message(FATAL_ERROR "VIMO_ASAN and VIMO_TSAN cannot be combined; pick one.")
endif()
if(VIMO_ASAN OR VIMO_TSAN OR VIMO_FUZZ)
  # The usual sanitizer build: -O1 and line tables only keep reports' file:line stack traces and
  # compile far faster than -O2 with full debug info. After the build type's flags, so they win.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-O1 -gline-tables-only)
  else()
    add_compile_options(-O1 -g1)
  endif()
  # The test programs' own code runs for seconds: unoptimised it is just as instrumented and
  # compiles about 40% faster. The code under test keeps -O1.
  set(VIMO_SANITIZED_TEST_OPTIONS -O0)
endif()
if(VIMO_TEST_O0)
  set(VIMO_SANITIZED_TEST_OPTIONS -O0)
endif()
if(VIMO_DEBUG_INFO STREQUAL "lines" AND NOT (VIMO_ASAN OR VIMO_TSAN OR VIMO_FUZZ))
  # Stack traces and profiles keep file:line; full variable information makes every object about
  # a third slower to compile, for a debugger session that a Debug tree serves better.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
elseif(NOT VIMO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VIMO_DEBUG_INFO is '${VIMO_DEBUG_INFO}': use full or lines.")
endif()
if(VIMO_ASAN)
  # g++ 12 reports false maybe-uninitialized warnings inside <regex> and <functional> under ASan.
  # float-cast-overflow is not part of g++'s "undefined" set: out-of-range float-to-integer
  # conversions (curve keys, sizes read from files) are undefined behaviour all the same.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang checks RapidJSON's own null-pointer arithmetic, which g++ lets pass.
    add_compile_options(-fsanitize-ignorelist=${VIMO_ROOT}/scripts/ubsan.ignore)
  else()
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(VIMO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VIMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VIMO_FUZZ needs clang (configure with CXX=clang++).")
  endif()
  if(NOT VIMO_ASAN)
    message(FATAL_ERROR "VIMO_FUZZ builds the fuzz targets in the AddressSanitizer tree: add -DVIMO_ASAN=ON (preset asan).")
  endif()
  # The libraries carry libFuzzer's coverage hooks (vimo_add_library), which steer the fuzz targets
  # that link them; the test programs of the same tree run them as plain AddressSanitizer code, so
  # the libraries are compiled once for both.
  set(VIMO_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
endif()

# vimo_add_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# A library of the order in src/CMakeLists.txt: every .cpp below its folder, except in sub-folders
# that are libraries of their own (they have a CMakeLists.txt), becomes the static library
# vimo_<name>; a "/" in the name becomes "_" (graphics/rhi: vimo_graphics_rhi). DEPS are the
# libraries and packages its code includes. The app library links every library made before it.
function(vimo_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  string(REPLACE "/" "_" target "vimo_${name}")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested_libraries CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested ${nested_libraries})
    get_filename_component(nested_folder ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_folder}/")
  endforeach()
  if(NOT sources)
    # Headers only, so far.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE vimo_options ${ARG_DEPS})
  else()
    add_library(${target} STATIC ${sources})
    if(VIMO_UNITY)
      # Small batches: most of the gain, and a clash between two files stays easy to find.
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    target_link_libraries(${target} PUBLIC vimo_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    target_compile_options(${target} PRIVATE ${VIMO_FUZZ_COVERAGE})
  endif()
  set_property(GLOBAL APPEND PROPERTY VIMO_LIBRARIES ${target})
endfunction()

# vimo_unity(<target>): a program or library of several files outside vimo_add_library, compiled in
# the same unity batches as the engine libraries when VIMO_UNITY is on.
function(vimo_unity target)
  if(VIMO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# ccache caches objects built with a precompiled header only when told these are safe.
function(vimo_ccache_with_pch target)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
  endif()
endfunction()

# GoogleTest and the shared test support are parsed once per build, not once per program: every
# test program reuses this target's precompiled header (each copy is over 100 MB with debug info).
function(vimo_add_test_pch)
  add_library(vimo_test_pch OBJECT ${VIMO_ROOT}/tests/support/TestPrecompiledHeader.cpp)
  target_link_libraries(vimo_test_pch PRIVATE vimo_options vimo_foundation GTest::gtest GTest::gmock)
  target_include_directories(vimo_test_pch PRIVATE ${VIMO_ROOT}/tests)
  target_compile_definitions(vimo_test_pch PRIVATE _REENTRANT)
  target_compile_options(vimo_test_pch PRIVATE ${VIMO_SANITIZED_TEST_OPTIONS})
  target_precompile_headers(vimo_test_pch PRIVATE <gtest/gtest.h> <filesystem> <string> <vector>
                            ${VIMO_ROOT}/tests/support/TestSupport.h)
  vimo_ccache_with_pch(vimo_test_pch)
endfunction()

# vimo_add_test(<name> LABELS <labels>... [SOURCES <files>...] [DEPS <targets>...] [NO_LEAK_CHECK])
# NO_LEAK_CHECK: for programs that load the GL driver, whose allocations LeakSanitizer reports
# from an already unloaded module that no suppression can name.
# One GoogleTest program, registered with ctest under the given labels. Without SOURCES every
# .cpp of the calling folder is taken. Tests run from the folder they are declared in.
function(vimo_add_test name)
  cmake_parse_arguments(ARG "NO_LEAK_CHECK" "" "LABELS;SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(VIMO_UNITY)
    # A test file spends most of its time on the engine's headers and the templates they
    # instantiate, which a batch does once for its 8 files.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # g++ reads a batched fixture in an anonymous namespace as a header type using a file-local one.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # The shared test support logs through the foundation library.
  target_link_libraries(${name} PRIVATE vimo_options vimo_foundation ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${VIMO_ROOT}/tests)
  target_compile_definitions(${name} PRIVATE VIMO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # SDL's flags add _REENTRANT, which glibc's headers test: every program defines it, so the one
  # shared precompiled header stays valid for all of them.
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  # The same as the shared precompiled header's, which gcc checks.
  target_compile_options(${name} PRIVATE ${VIMO_SANITIZED_TEST_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM vimo_test_pch)
  vimo_ccache_with_pch(${name})
  # Labels go on the folder: gtest_discover_tests splits a list handed to PROPERTIES, so a
  # second label would reach set_tests_properties as a property name. Set, not appended: a
  # sub-folder starts with its parent's labels, and its tests are its own label's alone.
  set_property(DIRECTORY PROPERTY LABELS ${ARG_LABELS})
  set(environment "")
  if(VIMO_ASAN AND ARG_NO_LEAK_CHECK)
    set(environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  # The test command runs the sanitizer trees' programs itself: their tests are listed only when
  # ctest runs there, not after every link.
  set(discovery POST_BUILD)
  if(VIMO_ASAN OR VIMO_TSAN OR VIMO_FUZZ)
    set(discovery PRE_TEST)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE ${discovery})
endfunction()

# vimo_test_cost(<test> <seconds>): about how long the test runs, so that `ctest -j` starts the
# longest first where it has no timings of its own yet (a fresh clone) and no core idles at the end.
# A test of add_test() in the calling folder takes it at once; a test GoogleTest lists is set when
# ctest reads the folder, after the program's list (a name the program no longer has is ignored).
function(vimo_test_cost test seconds)
  if(TEST ${test})
    set_tests_properties(${test} PROPERTIES COST ${seconds})
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${test}" file)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/cost_${file}.cmake)
  file(CONFIGURE OUTPUT ${file} CONTENT "set_tests_properties([=[${test}]=] PROPERTIES COST ${seconds})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# vimo_add_bench(<name> SOURCES <files>... DEPS <targets>...)
function(vimo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${VIMO_ROOT}/bench/BenchLogFile.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE vimo_options ${ARG_DEPS} vimo_foundation benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt of its own, in name order.
function(vimo_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
