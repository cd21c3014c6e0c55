# A library made of the sources of the given folders (tests and program mains left out).
function(brevon_library name)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(FILTER found EXCLUDE REGEX "Main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Werror=return-type)
endfunction()

# One test program per folder; its tests are named <folder>.<Suite>.<Test>.
function(brevon_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${folder} ${sources})
  target_link_libraries(test_${folder} PRIVATE brevon_testmain)
  add_dependencies(test_${folder} brevon_data tavo)
  gtest_discover_tests(test_${folder} TEST_PREFIX "${folder}." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Makes a program offer the hooks that its shared libraries look up at run time (message boxes).
function(brevon_export_library_hooks target)
  target_link_options(${target} PRIVATE
    "LINKER:--undefined=BrevonLibraryMessageBox" "LINKER:--export-dynamic-symbol=BrevonLibraryMessageBox")
endfunction()
