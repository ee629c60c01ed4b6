cmake_minimum_required(VERSION 3.16)
# The check of a program's CTest entries (funzioni_elencate.cmake) run over a LIST that leaves
# something out: it must fail, and its message must say ATTESO (the words as one line; CMake wraps
# a long message).
execute_process(COMMAND ${CMAKE_COMMAND} -DPROG=${PROG} "-DLIST=${LIST}"
                        -P ${CMAKE_CURRENT_LIST_DIR}/funzioni_elencate.cmake
                RESULT_VARIABLE esito OUTPUT_VARIABLE uscita ERROR_VARIABLE uscita)
string(REGEX REPLACE "[ \n]+" " " uscita "${uscita}")
if(esito EQUAL 0)
    message(FATAL_ERROR "the check passed a list that leaves something out: ${LIST}")
endif()
string(FIND "${uscita}" "${ATTESO}" dove)
if(dove EQUAL -1)
    message(FATAL_ERROR "the check failed without saying \"${ATTESO}\": ${uscita}")
endif()
