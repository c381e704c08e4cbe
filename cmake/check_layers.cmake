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
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL line)
        continue()  # a file in the same folder, without a layer prefix
      endif()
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
