# Refuses an include that points up the layers of the core. Each folder may
# include its own headers and those of the layers it builds on:
#
#   modem  rig            (the bottom: the standard library, FFTW)
#   picture               builds on modem
#   state                 the records and ports every part shares
#   selcall               the protocol
#   station               ties them together: run modes, commands, the pump
#   tools  app            on top
#
# Both include forms count, and a path is taken as the compiler finds it:
# beside the including file first, then from the source root.
# Run as: cmake -DSOURCE_DIR=... -P check_layers.cmake
set(allowed_modem   modem)
set(allowed_rig     rig)
set(allowed_picture picture modem)
set(allowed_state   state picture rig)
set(allowed_selcall selcall state picture rig modem)
set(allowed_station station selcall state picture rig modem)
set(allowed_tools   tools station selcall state picture rig modem)
set(allowed_app     app station selcall state picture rig modem)
set(layers modem rig picture state selcall station tools app)

set(failures "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.hpp"
                            "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.inl")
  foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]+)[>\"].*$" "\\1" included "${line}")
      get_filename_component(beside "${included}" ABSOLUTE BASE_DIR "${folder}")
      if(line MATCHES "\"" AND EXISTS "${beside}")
        file(RELATIVE_PATH included "${SOURCE_DIR}" "${beside}")
      else()
        get_filename_component(fromRoot "${included}" ABSOLUTE BASE_DIR "${SOURCE_DIR}")
        file(RELATIVE_PATH included "${SOURCE_DIR}" "${fromRoot}")
      endif()
      string(REGEX REPLACE "/.*$" "" target "${included}")
      list(FIND layers "${target}" known)
      list(FIND allowed_${layer} "${target}" ok)
      if(known GREATER -1 AND ok EQUAL -1)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND failures "  ${shown}: ${line}  (${layer} may not include ${target})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that point up the layers:\n${failures}")
endif()
