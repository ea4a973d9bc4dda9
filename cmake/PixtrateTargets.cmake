# SPDX-License-Identifier: MIT
# Helpers shared by every target of the project: warnings, sanitizers and one
# function per kind of target, so that each CMakeLists.txt stays a list.

# pixtrate_setup_target(<target>) — warnings and the sanitizers chosen with
# PIXTRATE_SANITIZE; every library, program and test goes through here.
function(pixtrate_setup_target target)
  # A switch that misses a value of its enum does not build.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Werror=switch)
  # libFuzzer builds: coverage for every target; only fuzzers get the main.
  if(PIXTRATE_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(PIXTRATE_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=${PIXTRATE_SANITIZE} -fno-omit-frame-pointer
      -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${PIXTRATE_SANITIZE})
  endif()
endfunction()

# pixtrate_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(pixtrate_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  pixtrate_setup_target(${name})
endfunction()

# pixtrate_setup_test_code(<target> <kind>) — what test code compiles with on
# top of pixtrate_setup_target: the flags in PIXTRATE_TEST_OPTIONS, the
# precompiled headers of its kind (qt or plain), made once by
# pixtrate_add_test_headers and reused, and a unity build: up to eight of
# its files compiled as one, which shares the work of GoogleTest's templates
# between them. A file whose file-local helpers have the names of another
# file's is kept out of it with SKIP_UNITY_BUILD_INCLUSION.
function(pixtrate_setup_test_code target kind)
  pixtrate_setup_target(${target})
  target_compile_options(${target} PRIVATE ${PIXTRATE_TEST_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM pixtrate_test_headers_${kind})
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# pixtrate_add_test_headers(<kind> HEADERS ... [LIBS ...]) — GoogleTest and
# the headers most tests include, compiled once per build instead of once per
# test file. An object library of its own makes them: a test program that
# made them would have to be built before every other. Its flags are the
# test programs' (LIBS brings those of a library, such as Qt's -fPIC), as a
# precompiled header is only used with the flags it was made with.
function(pixtrate_add_test_headers kind)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(name pixtrate_test_headers_${kind})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cc)
  file(CONFIGURE OUTPUT ${source}
       CONTENT "// The precompiled headers of the ${kind} tests.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  pixtrate_setup_target(${name})
  target_compile_options(${name} PRIVATE ${PIXTRATE_TEST_OPTIONS})
endfunction()

# pixtrate_add_test(<name> SOURCES ... [LIBS ...] [ENV ...] [LABELS ...]
#                   [HEADERS qt|plain])
# A GoogleTest program registered with CTest as one test per test case;
# HEADERS names the precompiled headers it uses (plain when not given).
function(pixtrate_add_test name)
  cmake_parse_arguments(ARG "" "HEADERS" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT ARG_HEADERS)
    set(ARG_HEADERS plain)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  pixtrate_setup_test_code(${name} ${ARG_HEADERS})
  # Only the properties given: an empty ENVIRONMENT would take the word
  # after it, LABELS, as its value, and the labels would be lost.
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENV)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "${ARG_ENV}" ${labels}
      DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ${labels}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# pixtrate_add_benchmark(<name> SOURCES ... [LIBS ...]) — built, never run by CTest.
function(pixtrate_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  pixtrate_setup_target(${name})
endfunction()

# pixtrate_add_fuzzer(<name> SOURCES ... [LIBS ...] [DEFINITIONS ...])
# A fuzz target: a source defining LLVMFuzzerTestOneInput. With PIXTRATE_FUZZ
# it is a libFuzzer program (clang); otherwise it is linked with a small main
# that replays the files and folders named on its command line, so every
# build can run the crash files and the corpus through it (the object
# library pixtrate_replay_main, made in fuzz/).
function(pixtrate_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  if(PIXTRATE_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE pixtrate_replay_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  pixtrate_setup_target(${name})
endfunction()

# pixtrate_install_program(<target> COMPONENT <component>) — a program for
# bin/. When the install strips (as CPack does for the packages), the
# compiler's notes go too, as Debian's own packaging tools remove them.
function(pixtrate_install_program target)
  cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
  include(GNUInstallDirs)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT ${ARG_COMPONENT})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${ARG_COMPONENT})
endfunction()
