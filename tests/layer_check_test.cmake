# The layer check refuses an include that points up, in any spelling, and
# lets one that points down pass. Run as:
#   cmake -DCHECK=.../check_layers.cmake -DWORK=<empty folder> -P layer_check_test.cmake
function(tree name include expectFailure)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/station/pump.h" "#pragma once\n")
  file(WRITE "${root}/modem/fft.h" "#pragma once\n")
  file(WRITE "${root}/modem/audio/rings.h" "${include}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${root} -P "${CHECK}"
                  RESULT_VARIABLE result ERROR_VARIABLE message)
  if(expectFailure AND result EQUAL 0)
    message(FATAL_ERROR "not refused: ${include}")
  elseif(NOT expectFailure AND NOT result EQUAL 0)
    message(FATAL_ERROR "refused: ${include}\n${message}")
  endif()
endfunction()

tree(quoted      "#include \"station/pump.h\""        TRUE)
tree(angled      "#include <station/pump.h>"          TRUE)
tree(relative    "#include \"../../station/pump.h\""  TRUE)
tree(dotted      "#include \"./station/pump.h\""      TRUE)
tree(down        "#include \"modem/fft.h\""           FALSE)
tree(beside      "#include \"../fft.h\""              FALSE)
tree(library     "#include <vector>"                  FALSE)
