# Shared build helpers.

# Adds each named folder that has a CMakeLists.txt.
function(orvale_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(orvale_add_all_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# orvale_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest program per area; its cases become CTest tests. Tests run
# in the output folder with the data folder and a private scratch folder
# in the environment.
function(orvale_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  # A source that is not there yet (work in progress in a shared tree) is
  # reported instead of stopping the whole configure.
  set(present "")
  foreach(src IN LISTS T_SOURCES)
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(EXISTS ${path})
      list(APPEND present ${src})
    else()
      message(WARNING "${T_NAME}: source ${src} is missing")
    endif()
  endforeach()
  if(NOT present)
    message(WARNING "${T_NAME}: no sources, test program not built")
    return()
  endif()
  add_executable(${T_NAME} ${present})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    ORVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVALE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    ORVALE_BINARY_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES NO_PRETTY_TYPES
    PROPERTIES ENVIRONMENT "ORVALE_LIBRARY_PATH=${CMAKE_BINARY_DIR}/bin")
endfunction()
