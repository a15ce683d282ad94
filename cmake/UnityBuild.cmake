# Unity builds: each library and test program is compiled as a few large translation units,
# each one including a batch of its source files, instead of one unit per file. The heavy Qt,
# standard library and GoogleTest headers are then parsed and their templates instantiated once
# per batch rather than once per file, which more than halves a cold build on a two-core
# machine.
#
# This only works while the files of one target keep their file-local names (anonymous
# namespaces, statics, macros) apart: two files defining a helper of the same name and
# signature fail as a batch. Share such helpers through a header, or give them names of their
# own. Files that include system headers defining macros (Xlib) are built alone.
#
# The AddressSanitizer build (scripts/sanitized-tests address) turns unity builds off, so every
# file is still compiled on its own in CI and a missing include hidden by a batch fails there.

option(QUARRANT_UNITY "Compile each target as batches of its source files" ON)
set(QUARRANT_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per unity batch")

if(QUARRANT_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUARRANT_UNITY_BATCH_SIZE})
  # GCC takes the files a batch includes for headers and warns when a test's class derives
  # from a fixture in its file's anonymous namespace; within a batch that is what is meant.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
