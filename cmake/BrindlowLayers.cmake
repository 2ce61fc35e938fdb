# Ninja's moc step only reruns when a file it already read changes, so a Q_OBJECT class in a file that
# a re-run glob added would link without its meta-object code. When the source list changes, the
# step's stamp is removed here, at configure time, so that the next build runs moc again.
function(brindlow_rerun_moc_on_new_files target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${sources}")
  endif()
endfunction()

# A layer library is built from every source below its folder, so adding a file needs no CMake edit.
# A layer that has no sources yet is an interface target that only passes its dependencies on.
# EXCLUDE takes regular expressions of the sources that belong to a library of their own. HIDDEN names
# libraries the layer links without passing their headers on to the layers above it.
function(brindlow_add_layer name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE;HIDDEN" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources MATCHES "\\.cpp")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_HIDDEN})
    brindlow_rerun_moc_on_new_files(${name} "${sources}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()
