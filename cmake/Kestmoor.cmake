# kestmoor_module(NAME DIR dir DEPS dep... [PRIVATE_DEPS dep...] [ONLY file...] [EXCLUDE file...]
#                 [REGISTER function header])
# One static library per module, built from every .cpp in its folder (and detail/). A module with authored
# types names the call that registers them (REGISTER engine::RegisterPhysicsTypes engine/physics/PhysicsTypes.h):
# programs call it explicitly, and kestmoor_test writes it into the main of every test that links the module.
# ONLY builds just the named files of the folder, EXCLUDE leaves them out: a folder whose classes sit on two
# sides of another module.
function(kestmoor_module name)
    cmake_parse_arguments(M "" "DIR" "DEPS;PRIVATE_DEPS;ONLY;EXCLUDE;REGISTER" ${ARGN})
    if(M_ONLY)
        list(TRANSFORM M_ONLY PREPEND "${M_DIR}/" OUTPUT_VARIABLE sources)
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${M_DIR}/*.cpp" "${M_DIR}/*.c")
    endif()
    foreach(excluded ${M_EXCLUDE})
        list(REMOVE_ITEM sources "${M_DIR}/${excluded}")
    endforeach()
    # The one list of modules, in the order they are made; the tests make one executable per module from it.
    set_property(GLOBAL APPEND PROPERTY KESTMOOR_MODULES ${name})
    if(NOT sources)
        # Header-only (templates): nothing to compile, only usage requirements to pass on.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${M_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KESTMOOR_WARNINGS}>)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    target_compile_definitions(${name} PRIVATE KESTMOOR_ASSETS_DIR="${KESTMOOR_ASSETS_DIR}")
    if(M_REGISTER)
        list(GET M_REGISTER 0 function)
        list(GET M_REGISTER 1 header)
        set_target_properties(${name} PROPERTIES KESTMOOR_REGISTER_FUNCTION "${function}"
                                                 KESTMOOR_REGISTER_HEADER "${header}")
    endif()
endfunction()

# kestmoor_registrations(OUT target...): the registration calls (function;header pairs, flattened) of the
# given targets and of every module they link, directly or through others.
function(kestmoor_registrations out)
    set(pending ${ARGN})
    set(seen)
    set(calls)
    while(pending)
        list(POP_FRONT pending t)
        if(NOT TARGET ${t} OR t IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${t})
        get_target_property(imported ${t} IMPORTED)
        if(imported)
            continue()
        endif()
        get_target_property(function ${t} KESTMOOR_REGISTER_FUNCTION)
        if(function)
            get_target_property(header ${t} KESTMOOR_REGISTER_HEADER)
            list(APPEND calls "${function}" "${header}")
        endif()
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${t} LINK_LIBRARIES)
        endif()
        if(links)
            list(APPEND pending ${links})
        endif()
    endwhile()
    set(${out} "${calls}" PARENT_SCOPE)
endfunction()

# kestmoor_test(NAME DIR dir DEPS dep... [LABELS label...])
# One test executable per folder of tests; every TEST in it is registered with CTest on its own. Its main
# (written from tests/support/TestMain.cpp.in) registers the authored types of every module it links, as
# the game's main does, before any test runs.
function(kestmoor_test name)
    cmake_parse_arguments(T "" "DIR" "DEPS;LABELS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    kestmoor_registrations(calls ${T_DEPS})
    set(KESTMOOR_TEST_INCLUDES "")
    set(KESTMOOR_TEST_CALLS "")
    while(calls)
        list(POP_FRONT calls function header)
        string(APPEND KESTMOOR_TEST_INCLUDES "#include \"${header}\"\n")
        string(APPEND KESTMOOR_TEST_CALLS "    ${function}();\n")
    endwhile()
    set(KESTMOOR_TEST_NAME ${name})
    configure_file("${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp.in" "${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp"
                   @ONLY)
    add_executable(${name} ${sources} "${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp")
    target_compile_options(${name} PRIVATE ${KESTMOOR_WARNINGS})
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE KESTMOOR_ASSETS_DIR="${KESTMOOR_ASSETS_DIR}"
                                               KESTMOOR_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    include(GoogleTest)
    gtest_discover_tests(${name} TEST_LIST ${name}_TESTS DISCOVERY_TIMEOUT 60)
    # The labels are set by a script of our own that CTest runs after the discovered tests are added: a list
    # of labels passed through gtest_discover_tests' PROPERTIES would lose all but the first.
    set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${label_script}"
         "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
endfunction()
