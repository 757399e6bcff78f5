# Runs tools/check_generated.sh against copies of the assets, each with one generated file damaged, and checks
# that it fails and names that file. A case: name|file under assets/|what is done to it|what the check says.
set(cases
    "changed scene|scenes/street.json|append|differs from what its generator writes now"
    "changed prefab|prefabs/street/cones.json|append|differs from what its generator writes now"
    "changed sound|sounds/jump.wav|append|differs from what its generator writes now"
    "missing prefab|prefabs/street/barrier.json|remove|is generated but not checked in")
foreach(row IN LISTS cases)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 file)
    list(GET row 2 action)
    list(GET row 3 says)
    set(copy "${WORK}/assets")
    file(REMOVE_RECURSE "${WORK}")
    file(COPY "${SOURCE}/assets" DESTINATION "${WORK}")
    if(NOT EXISTS "${copy}/${file}")
        message(FATAL_ERROR "${name}: assets/${file} is not checked in")
    endif()
    if(action STREQUAL "append")
        file(APPEND "${copy}/${file}" " ")
    else()
        file(REMOVE "${copy}/${file}")
    endif()
    execute_process(COMMAND bash "${SOURCE}/tools/check_generated.sh" "${SFX}" "${copy}"
                    WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(rc EQUAL 0)
        message(FATAL_ERROR "${name}: the check passed with assets/${file} damaged:\n${out}${err}")
    endif()
    string(FIND "${out}" "assets/${file} ${says}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name}: expected 'assets/${file} ${says}', got:\n${out}${err}")
    endif()
    # Only the damaged file is named.
    string(REGEX MATCHALL "check_generated: assets/[^ ]+" named "${out}")
    list(LENGTH named count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${name}: expected only assets/${file} named, got:\n${out}")
    endif()
    message(STATUS "${name}: ${out}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
