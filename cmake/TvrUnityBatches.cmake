# tvr_unity_batches(<target> <batch size> [ALONE <regex>])
# Compiles a target's C++ sources in batches: each batch is one generated file
# that includes its sources, which CMake then no longer compiles alone (they
# stay in the target, so AUTOMOC still reads them). Sources whose path matches
# ALONE compile on their own, beside the batches: a file that takes as long
# as a whole batch would otherwise hold one batch back.
#
# CMake's own unity build does the same but includes every source by its
# absolute path. That path lands in the preprocessed code (line markers,
# __FILE__ in test messages), so ccache never hit a batch compiled in another
# checkout folder, and a clean clone rebuilt every batch. Here a batch names
# its sources relative to the checkout or to the build folder, both of which
# are on its include path (which ccache makes relative), so a batch compiles
# the same from any folder.
#
# Left out, as CMake leaves them out: sources that are not C++, that carry
# their own compile options, definitions or include folders, or that are
# marked SKIP_UNITY_BUILD_INCLUSION (Qt's resource and qmltc outputs).
function(tvr_unity_batches target batch_size)
  cmake_parse_arguments(PARSE_ARGV 2 U "" "ALONE" "")
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_source_dir ${target} SOURCE_DIR)
  get_target_property(target_binary_dir ${target} BINARY_DIR)
  set(batch_dir "${target_binary_dir}/${target}_batches")
  set(batch_content "")
  set(batch_count 0)
  set(in_batch 0)
  set(written "")
  # A batch file keeps its content until the batch changes, so configuring
  # again rebuilds nothing.
  macro(tvr_write_batch)
    if(in_batch GREATER 0)
      set(batch_file "${batch_dir}/batch_${batch_count}.cpp")
      file(CONFIGURE OUTPUT "${batch_file}"
        CONTENT "// Generated: sources of ${target} compiled as one unit.\n${batch_content}" @ONLY)
      list(APPEND written "${batch_file}")
      math(EXPR batch_count "${batch_count} + 1")
      set(batch_content "")
      set(in_batch 0)
    endif()
  endmacro()

  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    # A relative name is relative to the target's folder, not this one.
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    get_source_file_property(path "${path}" TARGET_DIRECTORY ${target} LOCATION)
    if(NOT path MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    set(skip OFF)
    # Source properties belong to a folder, not a target: a source that an
    # earlier target of the folder put in its batches (the tests' main) is
    # marked already, and goes into this target's batches too.
    get_source_file_property(batched "${path}" TARGET_DIRECTORY ${target} TVR_IN_BATCH)
    set(properties SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    if(NOT batched)
      list(APPEND properties HEADER_FILE_ONLY)
    endif()
    foreach(property IN LISTS properties)
      get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(skip ON)
      endif()
    endforeach()
    if(skip OR (U_ALONE AND path MATCHES "${U_ALONE}"))
      continue()
    endif()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${path}" NORMALIZE in_build)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_checkout)
    if(in_build)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${CMAKE_BINARY_DIR}" OUTPUT_VARIABLE include_name)
    elseif(in_checkout)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE include_name)
    else()
      continue()
    endif()
    string(APPEND batch_content "#include \"${include_name}\"\n")
    set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON TVR_IN_BATCH ON)
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL batch_size)
      tvr_write_batch()
    endif()
  endforeach()
  tvr_write_batch()

  if(written)
    target_sources(${target} PRIVATE ${written})
    # CMake puts these before the target's own folders; no include of the
    # sources starts with a name found at the top of either folder (src/,
    # tests/, qml/, ...), so nothing they include resolves differently.
    set_source_files_properties(${written} TARGET_DIRECTORY ${target} PROPERTIES
      INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR};${CMAKE_BINARY_DIR}"
      SKIP_AUTOGEN ON)
  endif()
endfunction()
