# Script mode (cmake -P), run by the build after the programs are linked: the manual pages of
# the three programs and the tool's shell completion scripts, made by the programs themselves
# from their command table and --help, so the installed texts never drift from the programs.
# Variables: QUARRANT, LIQUID, DEVSIM (the programs), GZIP, OUT (the folder written).
file(MAKE_DIRECTORY ${OUT}/man ${OUT}/completion)

function(quarrant_run output)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE ${output} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc})")
  endif()
endfunction()

# Compressed as Debian wants it: -9, no name or time stamp, so the package is reproducible.
function(quarrant_manpage name)
  quarrant_run(${OUT}/man/${name}.1 ${ARGN})
  quarrant_run(${OUT}/man/${name}.1.gz ${GZIP} -9nc ${OUT}/man/${name}.1)
endfunction()

set(ENV{QT_QPA_PLATFORM} offscreen)
quarrant_run(${OUT}/man/quarrant-liquid.help ${LIQUID} --help)
quarrant_run(${OUT}/man/quarrant-devsim.help ${DEVSIM} --help)
quarrant_manpage(quarrant ${QUARRANT} manpage)
quarrant_manpage(quarrant-liquid ${QUARRANT} manpage quarrant-liquid ${OUT}/man/quarrant-liquid.help
  "configuration companion for liquid-loading flow controllers")
quarrant_manpage(quarrant-devsim ${QUARRANT} manpage quarrant-devsim ${OUT}/man/quarrant-devsim.help
  "simulator of a liquid-loading flow controller for tests and training")
quarrant_run(${OUT}/completion/quarrant ${QUARRANT} completion bash)
quarrant_run(${OUT}/completion/_quarrant ${QUARRANT} completion zsh)
quarrant_run(${OUT}/completion/quarrant.fish ${QUARRANT} completion fish)
