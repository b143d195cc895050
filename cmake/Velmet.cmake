# Shared build helpers.

# Warnings for our own code.
function(velmet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # The framework's classes overload Create the way the window classes they mirror do.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
  endif()
endfunction()

# How many test suites that start the real program (each with its own X server, window manager
# and a program under the sanitizers) may run at once, and how many processors CTest counts for
# each. Such a suite uses about three quarters of one processor (it mostly waits on the screen),
# so on a machine of fewer than eight processors two of them run at once, or one beside another
# test, each counted as one processor; from eight on, a quarter of the processors, each counted as
# two. The processors are those this process may run on (nproc follows taskset), else the
# machine's.
execute_process(COMMAND nproc OUTPUT_VARIABLE velmet_cores OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE velmet_nproc_result ERROR_QUIET)
if(NOT velmet_nproc_result EQUAL 0 OR NOT velmet_cores MATCHES "^[0-9]+$")
  cmake_host_system_information(RESULT velmet_cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
if(velmet_cores LESS 8)
  set(velmet_program_slots 2)
  set(velmet_program_processors 1)
else()
  math(EXPR velmet_program_slots "${velmet_cores} / 4")
  set(velmet_program_processors 2)
endif()
set(VELMET_PROGRAM_SLOTS ${velmet_program_slots} CACHE STRING
    "How many test suites that start the real program run at once")
# How many processors CTest counts for each such suite (`ctest -j`).
set(VELMET_PROGRAM_PROCESSORS ${velmet_program_processors} CACHE STRING
    "How many processors CTest counts for a test suite that starts the real program")
set(VELMET_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VelmetSuites.cmake)

# velmet_add_suites(<target> <filter> <sources...>)
# One CTest entry per test suite of the test program, listed when CTest starts
# (cmake/VelmetSuites.cmake); filter, when not empty, narrows it to the matching tests. The
# suites of the sources that start the real program or a second instance of it (through the
# desktop harness, the executable's path or the test program's own path) are marked so that
# CTest runs no more of them at once than VELMET_PROGRAM_SLOTS. The suites named in
# VELMET_ISOLATED_SUITES (tests/CMakeLists.txt) run one process a test.
function(velmet_add_suites target filter)
  set(program_suites "")
  set(suites "")
  foreach(f ${ARGN})
    file(STRINGS ${f} heads REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([A-Za-z0-9_]+,")
    list(TRANSFORM heads REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*" "\\1")
    list(APPEND suites ${heads})
    file(STRINGS ${f} starts REGEX "DesktopHarness\\.h|DesktopEditor\\.h|programExecutable\\(|applicationFilePath")
    if(starts)
      list(APPEND program_suites ${heads})
    endif()
    # The programs' paths were once compile definitions that guarded the tests using them; a test
    # still guarded so would be left out of the build without a word.
    file(STRINGS ${f} stale REGEX "(^|[^A-Z_])(VELMET|RENDER_PAGE|WEBPRINT_COMPANION)_EXECUTABLE")
    if(stale)
      message(FATAL_ERROR "${f} names a program through a compile definition: "
                          "support/TestPaths.h gives the programs' paths")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  # Suite names an earlier test program has too.
  get_property(earlier GLOBAL PROPERTY VELMET_TEST_SUITES)
  set(shared_suites "")
  foreach(suite ${suites})
    if(suite IN_LIST earlier)
      list(APPEND shared_suites ${suite})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VELMET_TEST_SUITES ${suites})
  list(REMOVE_DUPLICATES program_suites)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${base}_suites.cmake\" OR\n"
    "     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"${VELMET_SUITES_SCRIPT}\" OR\n"
    "     DEFINED ENV{VELMET_TEST_TIMEOUT_FACTOR})\n"
    "    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "    set(TEST_FILTER [==[${filter}]==])\n"
    "    set(PROGRAM_SUITES [==[${program_suites}]==])\n"
    "    set(TEST_LABEL ${target})\n"
    "    set(SHARED_SUITES [==[${shared_suites}]==])\n"
    "    set(ISOLATED_SUITES [==[${VELMET_ISOLATED_SUITES}]==])\n"
    "    set(PROGRAM_SLOTS ${VELMET_PROGRAM_SLOTS})\n"
    "    set(PROGRAM_PROCESSORS ${VELMET_PROGRAM_PROCESSORS})\n"
    "    set(CTEST_FILE [==[${base}_suites.cmake]==])\n"
    "    include([==[${VELMET_SUITES_SCRIPT}]==])\n"
    "  endif()\n"
    "  include(\"${base}_suites.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# velmet_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [SANITIZE] [THREADED])
# One test program per tests/ folder. SANITIZE marks it for the ASan+UBSan run,
# THREADED for the TSan run (which runs its suites whose names contain "Thread"). The TSan tree
# compiles only the files that hold such suites, and builds the target velmet_tests: the test
# programs and what they link, not the program nor the tools.
function(velmet_add_test)
  cmake_parse_arguments(T "SANITIZE;THREADED" "NAME" "SOURCES;LIBS" ${ARGN})
  set(filter "")
  if(VELMET_SANITIZE STREQUAL "thread")
    if(NOT T_THREADED)
      return()
    endif()
    set(threaded "")
    foreach(f ${T_SOURCES})
      file(STRINGS ${f} hits REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]*Thread")
      if(hits)
        list(APPEND threaded ${f})
      endif()
    endforeach()
    set(T_SOURCES ${threaded})
    set(filter "*Thread*")
  elseif(VELMET_SANITIZE)
    if(NOT T_SANITIZE)
      return()
    endif()
  endif()
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  # main() and the tree's folders and programs come from velmet_test_support (tests/CMakeLists.txt).
  target_link_libraries(${T_NAME} PRIVATE velmet_test_support ${T_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(VELMET_TEST_CODE_FLAGS)
    target_compile_options(${T_NAME} PRIVATE ${VELMET_TEST_CODE_FLAGS})
  endif()
  velmet_warnings(${T_NAME})
  # Sanitizer options come from tests/support/TestMain.cpp.
  velmet_add_suites(${T_NAME} "${filter}" ${T_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VELMET_TEST_TARGETS ${T_NAME})
  add_dependencies(velmet_tests ${T_NAME})
endfunction()

# VELMET_TEST_CODE_FLAGS: compile options added to the test programs' own sources (after the
# build type's), e.g. -O0 where optimising the tests' code costs more compile time than it saves.
set(VELMET_TEST_CODE_FLAGS "" CACHE STRING "Extra compile options of the test programs' own sources")

# velmet_add_fuzzer(NAME <name> SOURCES <files...> LIBS <libs...>)
# Built only with VELMET_FUZZ; its corpus is tests/fuzz/corpus/<name>/.
function(velmet_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT VELMET_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY VELMET_FUZZ_TARGETS ${F_NAME})
endfunction()

# VELMET_UNITY: compile each target's sources a batch at a time (CMake's unity build), so that the
# Qt and standard headers are read once a batch rather than once a file. For the trees of
# `make test`, built once from a fresh clone; a developer's own tree keeps one object a file,
# which the compiler cache shares between trees and which rebuilds alone after an edit.
# scripts/unity-groups.py makes the batches: files whose file-local names, macros or
# using-directives would meet go into different batches.
option(VELMET_UNITY "Compile sources in batches (unity build)" OFF)
set(VELMET_UNITY_BATCH 16 CACHE STRING "Most source files in one unity batch")

# The targets of a folder and of the folders below it; with IMPORTED, the imported ones.
function(velmet_collect_targets dir out)
  set(which BUILDSYSTEM_TARGETS)
  if(ARGN STREQUAL "IMPORTED")
    set(which IMPORTED_TARGETS)
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY ${which})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmet_collect_targets(${sub} more ${ARGN})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folders the compiler searches for the libraries' and the system's headers: those of the
# imported targets seen from here (Qt, GoogleTest...), the header folders the package and
# pkg-config look-ups recorded (a folder's own imported targets are not seen from the top), every
# Qt module's folder, and the compiler's own.
function(velmet_include_dirs out)
  velmet_collect_targets(${PROJECT_SOURCE_DIR} imported IMPORTED)
  set(dirs "")
  foreach(t ${imported})
    if(TARGET ${t})
      get_target_property(inc ${t} INTERFACE_INCLUDE_DIRECTORIES)
      if(inc)
        list(APPEND dirs ${inc})
      endif()
    endif()
  endforeach()
  get_cmake_property(cached CACHE_VARIABLES)
  list(FILTER cached INCLUDE REGEX "_INCLUDE_DIRS?$")
  foreach(v ${cached})
    list(APPEND dirs ${${v}})
  endforeach()
  if(QT6_INSTALL_PREFIX AND QT6_INSTALL_HEADERS)
    file(GLOB qt_modules LIST_DIRECTORIES true ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}/Qt*)
    list(APPEND dirs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS} ${qt_modules})
  endif()
  # the compiler's own folders last, in its order (#include_next goes down them)
  if(CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(REMOVE_ITEM dirs ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  endif()
  list(APPEND dirs ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(FILTER dirs EXCLUDE REGEX "\\$<|NOTFOUND$")
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Called once every target is made: batches the sources of each target that has more than one.
function(velmet_unity_batches)
  if(VELMET_TESTS)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
      # The batch maker's reading of sources, checked on small cases.
      add_test(NAME UnityBatches.ScannerSelfTest
               COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-groups.py --self-test)
    endif()
  endif()
  if(NOT VELMET_UNITY)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  velmet_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(manifest "")
  set(batched "")
  set(all_sources "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(lines "")
    set(cpp "")
    foreach(s ${sources})
      set(abs "")
      if(NOT s MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE abs)
        if(abs MATCHES "\\.cpp$")
          list(APPEND cpp ${abs})
        endif()
      endif()
      string(APPEND lines "${target}\t${s}\t${abs}\n")
    endforeach()
    list(LENGTH cpp count)
    if(count LESS 2)
      continue()
    endif()
    string(APPEND manifest "${lines}")
    list(APPEND batched ${target})
    list(APPEND all_sources ${cpp})
  endforeach()
  set(base ${PROJECT_BINARY_DIR}/unity-groups)
  file(WRITE ${base}.txt "${manifest}")
  velmet_include_dirs(include_dirs)
  list(TRANSFORM include_dirs PREPEND "--include-dir=")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-groups.py
            --size ${VELMET_UNITY_BATCH} --manifest ${base}.txt --output ${base}.cmake ${include_dirs}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scripts/unity-groups.py could not make the unity batches")
  endif()
  include(${base}.cmake)
  set_target_properties(${batched} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # The batches follow the sources' contents: a changed source makes them anew.
  list(REMOVE_DUPLICATES all_sources)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${all_sources} ${PROJECT_SOURCE_DIR}/scripts/unity-groups.py)
  if(VELMET_TESTS)
    # The batches checked against the sources as they are when the tests run.
    add_test(NAME UnityBatches.NoCollisions
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity-groups.py --check ${base}.cmake.json)
  endif()
endfunction()
