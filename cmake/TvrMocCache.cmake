# tvr_use_moc_cache(): the AUTOMOC of every target defined so far runs moc
# through cmake/moc_cache.py, which reuses moc's output from any earlier
# build, in any checkout folder, while the file and every header moc read are
# unchanged (ccache does this for the compiler, but does not know moc).
function(tvr_use_moc_cache)
  get_target_property(moc Qt6::moc LOCATION)
  set(launcher "${CMAKE_BINARY_DIR}/tvr-moc")
  file(CONFIGURE OUTPUT "${launcher}" CONTENT
    "#!/bin/sh\nexec \"${tvr_python3_executable}\" -S \"${PROJECT_SOURCE_DIR}/cmake/moc_cache.py\" \"${moc}\" \"${PROJECT_SOURCE_DIR}\" \"${CMAKE_BINARY_DIR}\" \"$@\"\n")
  file(CHMOD "${launcher}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${launcher}")
      endif()
    endforeach()
  endwhile()
endfunction()
