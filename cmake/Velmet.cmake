# Shared build helpers.

# Warnings for our own code.
function(velmet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # The framework's classes overload Create the way the window classes they mirror do.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
  endif()
endfunction()

# velmet_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [SANITIZE] [THREADED])
# One test program per tests/ folder. SANITIZE marks it for the ASan+UBSan run,
# THREADED for the TSan run (which runs its suites whose names contain "Thread"). The TSan tree
# builds only the files that hold such suites, so it compiles little beyond the code they test.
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
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    VELMET_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMET_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
  velmet_warnings(${T_NAME})
  # Sanitizer options come from tests/support/TestMain.cpp.
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(filter)
    gtest_discover_tests(${T_NAME} TEST_FILTER "${filter}" DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMET_TEST_TARGETS ${T_NAME})
endfunction()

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
