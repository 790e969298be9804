# Run by cpack on the files it is about to pack (CPACK_PRE_BUILD_SCRIPTS): the program keeps no
# .comment section (the compilers' version strings), as Debian's own strip leaves it.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/games/chaatcart"
     "${CPACK_TEMPORARY_DIRECTORY}/games/chaatcart")
foreach(program IN LISTS programs)
  execute_process(COMMAND "@CMAKE_OBJCOPY@" --remove-section=.comment "${program}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objcopy could not take .comment out of ${program}")
  endif()
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no games/chaatcart in ${CPACK_TEMPORARY_DIRECTORY} to take .comment out of")
endif()
