# Shared build helpers.

# Adds each named folder; a named folder without a CMakeLists.txt stops the
# configure.
function(orvale_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}: folder or its CMakeLists.txt is missing")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# orvale_add_test_controls(PART part LIBRARY library)
# A platform part's test controls (fault switches, state resets: the
# `platform_test/` headers in the part's test_include folder) as the include
# target platform_test_<part>, which carries the part's library. Only tests
# and tools link it; the part's own sources see the headers privately.
function(orvale_add_test_controls)
  cmake_parse_arguments(C "" "PART;LIBRARY" "" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/test_include)
  if(NOT IS_DIRECTORY ${folder}/platform_test)
    message(FATAL_ERROR "${C_PART}: test controls folder ${folder}/platform_test is missing")
  endif()
  add_library(platform_test_${C_PART} INTERFACE)
  target_include_directories(platform_test_${C_PART} INTERFACE ${folder})
  target_link_libraries(platform_test_${C_PART} INTERFACE ${C_LIBRARY})
  target_include_directories(${C_LIBRARY} PRIVATE ${folder})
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
  # A named source that is not there stops the configure.
  if(NOT T_SOURCES)
    message(FATAL_ERROR "${T_NAME}: no sources")
  endif()
  foreach(src IN LISTS T_SOURCES)
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${T_NAME}: source ${src} is missing")
    endif()
  endforeach()
  add_executable(${T_NAME} ${T_SOURCES})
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

# orvale_embed_resources(TARGET target RESOURCES KIND NAME FILE ...)
# Compiles icon and bitmap files into `target` as resources of its module,
# named by number or by name, embedded from the files at build time (a
# changed file rebuilds the module). KIND is ICON (a PNG image), BITMAP (a
# .bmp file) or RCDATA (any file); FILE is relative to the calling folder.
# The module lists them with orvale::platform::EmbeddedResources()
# (<platform/embedded_resources.h>) in its resource table.
function(orvale_embed_resources)
  cmake_parse_arguments(E "" "TARGET" "RESOURCES" ${ARGN})
  list(LENGTH E_RESOURCES n)
  math(EXPR rest "${n} % 3")
  if(NOT rest EQUAL 0 OR n EQUAL 0)
    message(FATAL_ERROR "orvale_embed_resources(${E_TARGET}): RESOURCES takes KIND NAME FILE triples")
  endif()
  set(entries "")
  set(files "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET E_RESOURCES ${i} kind)
    list(GET E_RESOURCES ${j} name)
    list(GET E_RESOURCES ${k} file)
    if(NOT IS_ABSOLUTE "${file}")
      set(file "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
    endif()
    list(APPEND entries "${kind}|${name}|${file}")
    list(APPEND files "${file}")
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET}_embedded_resources.cpp")
  # The entries travel as one argument, joined by a separator no path holds.
  string(REPLACE ";" "@@" entryList "${entries}")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DENTRIES=${entryList}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake"
    DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake"
    COMMENT "Embedding the resources of ${E_TARGET}"
    VERBATIM)
  target_sources(${E_TARGET} PRIVATE "${output}")
endfunction()
