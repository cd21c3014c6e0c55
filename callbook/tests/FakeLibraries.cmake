# Stand-ins for the drive callbooks' libraries, one per library name, in a folder of their own so that
# they never sit beside the programs. The callbook tests, and the import's through the composed program,
# load them from there.
foreach(lib hamcal32 RACCD32A qrz32)
  add_library(fake_${lib} SHARED ${CMAKE_SOURCE_DIR}/callbook/tests/fakelib/FakeDriveCallbook.cpp)
  set_target_properties(fake_${lib} PROPERTIES OUTPUT_NAME ${lib}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fakelib)
  add_dependencies(test_callbook fake_${lib})
  add_dependencies(test_app fake_${lib})
endforeach()
target_compile_definitions(test_callbook PRIVATE BREVON_FAKELIB_DIR="${CMAKE_BINARY_DIR}/fakelib")
target_compile_definitions(test_app PRIVATE BREVON_FAKELIB_DIR="${CMAKE_BINARY_DIR}/fakelib")
