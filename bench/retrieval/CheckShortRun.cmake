# Runs the retrieval benchmark on a few maps and checks that it completes and
# prints every part of its report; its figures are not judged.
execute_process(COMMAND ${BENCH} --short RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the short run ended with ${result}\n${err}")
endif()
foreach(part "Default settings" "  overall " "Objects recognised as drawn" "  all objects " "Sweep"
        "Best of the sweep" "Held-out seeds" "Time: ")
    string(FIND "${out}" "${part}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the report lacks \"${part}\"")
    endif()
endforeach()
