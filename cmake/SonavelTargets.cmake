# sonavel_library(NAME DIR [DEPS ...])
# A static library of every .cpp in DIR; with no sources yet, an empty interface target,
# so that dependants can already name it.
function(sonavel_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# sonavel_tests(NAME DIR [TIMEOUT SECONDS] [DEPS ...])
# One GoogleTest executable of every .cpp in DIR, registered with CTest; nothing when DIR
# has no sources yet. Tests run under Qt's offscreen platform, in a scratch directory,
# in English whatever the machine's locale (a test that wants a language sets it).
# Each test may run TIMEOUT seconds (default 300) before CTest stops it as failed.
function(sonavel_tests name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main GTest::gmock)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${work})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${work}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${arg_TIMEOUT})
  # The environment of every test the binary holds, set once CTest has read them (a list
  # given through the discovery's PROPERTIES arrives cut at its first item).
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANGUAGE=en"
      "SONAVEL_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};SONAVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
       "foreach(test IN LISTS ${name}_TESTS)\n"
       "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${environment}\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# sonavel_directory_targets(DIR OUT)
# Every target defined in DIR and the directories below it, into the variable OUT.
function(sonavel_directory_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirectories})
    sonavel_directory_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
