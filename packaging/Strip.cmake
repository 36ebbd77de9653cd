# Run by CPack on the files it installed for packaging: strips the programs as Debian's dh_strip
# does, their symbols and debug sections and the compiler's notes (.comment, .note) with them.
file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/*/usr/games/* ${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_LUMADUEL_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
