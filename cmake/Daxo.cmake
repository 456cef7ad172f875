# DAXO_SANITIZE: AddressSanitizer (with LeakSanitizer) and UndefinedBehavior-
# Sanitizer in every target. Undefined behaviour aborts instead of printing,
# so that it fails the test that ran into it.
option(DAXO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Qt 6.4's QList comparison hands memcmp a null pointer for an empty list, in
# a header that every comparison of lists instantiates: that one check is off.
if(DAXO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-sanitize=nonnull-attribute -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# daxo_add_test(<name> SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program per subsystem area; each TEST becomes a ctest case.
# The program's main() (tests/support) starts a QCoreApplication first, or
# with WIDGETS a QApplication on the offscreen platform.
function(daxo_add_test name)
  cmake_parse_arguments(T "WIDGETS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE daxo_widget_test_main ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE daxo_test_main ${T_LIBS})
  endif()
  set(props TIMEOUT 120)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# daxo_add_library(<name> <sources...>): one static library per subsystem folder.
function(daxo_add_library name)
  add_library(${name} STATIC ${ARGN})
  set(compiled ${ARGN})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder with headers only so far still makes a linkable library.
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp "namespace {}\n")
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${DAXO_SRC_DIR})
endfunction()

# daxo_add_test_folder([WIDGETS] LIBS ...): every *Tests.cpp in the current
# folder is a test program of its own, linked with LIBS; every *.cmake file
# beside them is included, for tests that need more (fixtures, environment,
# serial runs).
function(daxo_add_test_folder)
  cmake_parse_arguments(F "WIDGETS" "" "LIBS" ${ARGN})
  set(widgets)
  if(F_WIDGETS)
    set(widgets WIDGETS)
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
  foreach(file IN LISTS test_files)
    get_filename_component(stem ${file} NAME_WE)
    daxo_add_test(${folder}_${stem} ${widgets} SOURCES ${file} LIBS ${F_LIBS})
  endforeach()
endfunction()

# daxo_discovered_test_properties(<target> <property> <value> ...): sets
# properties on every test discovered in <target>. Discovered names exist only
# when ctest runs, so the properties are applied there.
function(daxo_discovered_test_properties target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  list(JOIN ARGN " " props)
  file(WRITE ${script}
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ${props})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# daxo_test_uses_daxoctl(<target>): the test runs the real daxoctl program
# (tests/support/Daxoctl.h).
function(daxo_test_uses_daxoctl target)
  add_dependencies(${target} daxoctl)
  target_compile_definitions(${target} PRIVATE DAXO_DAXOCTL="$<TARGET_FILE:daxoctl>")
endfunction()
