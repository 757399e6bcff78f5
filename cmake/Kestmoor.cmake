include(CheckIPOSupported)
check_ipo_supported(RESULT KESTMOOR_IPO OUTPUT kestmoor_ipo_message LANGUAGES CXX)

# kestmoor_module(NAME DIR dir DEPS dep... [PRIVATE_DEPS dep...] [ONLY file...] [EXCLUDE file...])
# One shared library per module, built from every .cpp in its folder (and detail/). Shared libraries keep the
# static registrations of component types that live next to each class: nothing is dropped by the linker.
# ONLY builds just the named files of the folder, EXCLUDE leaves them out: for a folder whose classes would sit
# on two sides of another module.
function(kestmoor_module name)
    cmake_parse_arguments(M "" "DIR" "DEPS;PRIVATE_DEPS;ONLY;EXCLUDE" ${ARGN})
    if(M_ONLY)
        list(TRANSFORM M_ONLY PREPEND "${M_DIR}/" OUTPUT_VARIABLE sources)
    else()
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${M_DIR}/*.cpp" "${M_DIR}/*.c")
    endif()
    foreach(excluded ${M_EXCLUDE})
        list(REMOVE_ITEM sources "${M_DIR}/${excluded}")
    endforeach()
    if(NOT sources)
        # Header-only (templates): nothing to compile, only usage requirements to pass on.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${M_DEPS})
        return()
    endif()
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KESTMOOR_WARNINGS}>)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    target_compile_definitions(${name} PRIVATE KESTMOOR_ASSETS_DIR="${KESTMOOR_ASSETS_DIR}")
    # A module's calls to its own functions need not go through the dynamic linker's interposition: they may
    # be inlined and bound directly, as in a static library. Release builds also optimise each module whole.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    endif()
    if(KESTMOOR_IPO)
        set_property(TARGET ${name} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    endif()
endfunction()

# kestmoor_test(NAME DIR dir DEPS dep... [LABELS label...])
# One test executable per folder of tests; every TEST in it is registered with CTest on its own.
function(kestmoor_test name)
    cmake_parse_arguments(T "" "DIR" "DEPS;LABELS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${KESTMOOR_WARNINGS})
    target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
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
