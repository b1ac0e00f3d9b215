# AUTOMOC runs moc through cmake/moc-ohne-systemkopf.sh, which leaves out the system's include
# folders (why: see that script). LW_MOC_SYSTEMKOPF=ON runs moc as it comes.
option(LW_MOC_SYSTEMKOPF "moc reads the system's headers too" OFF)

function(lw_moc_ohne_systemkopf)
  if(LW_MOC_SYSTEMKOPF)
    return()
  endif()
  get_target_property(LW_MOC Qt6::moc IMPORTED_LOCATION)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-ohne-systemkopf.sh)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-ohne-systemkopf.sh.in ${wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_property(TARGET ${t} PROPERTY AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()
