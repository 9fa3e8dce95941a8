# The version this build carries (cmake/version.py): the project's version for a release, or
# else a development build's, which names its commit. Sets
#   QUILLET_VERSION          1.0.0 or 1.0.0+git20270104.ac83527: --version, Debian, AppStream
#   QUILLET_RELEASE          ON for a release
#   QUILLET_VERSION_NUMBERS  1,0,0,9865: the Windows version resource
#   QUILLET_VERSION_QUAD     1.0.0.9865: the installers' version information and the MSI
#   QUILLET_COMMIT, QUILLET_COMMIT_TIME
# and writes them to ${CMAKE_BINARY_DIR}/version.txt, which changes only with them, for the
# steps that depend on the version.
include_guard(GLOBAL)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/version.py
                        ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE quillet_version_lines COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[a-z]+=[^\n]*" quillet_version_lines "${quillet_version_lines}")
foreach(line IN LISTS quillet_version_lines)
    string(REGEX REPLACE "=.*" "" name "${line}")
    string(REGEX REPLACE "^[a-z]+=" "" value "${line}")
    set(quillet_version_${name} "${value}")
endforeach()
set(QUILLET_VERSION ${quillet_version_version})
set(QUILLET_RELEASE ${quillet_version_release})
set(QUILLET_VERSION_NUMBERS ${quillet_version_numbers})
set(QUILLET_VERSION_QUAD ${quillet_version_quad})
set(QUILLET_COMMIT ${quillet_version_commit})
set(QUILLET_COMMIT_TIME ${quillet_version_time})
message(STATUS "Quillet ${QUILLET_VERSION}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/version.txt
     CONTENT "${QUILLET_VERSION} ${QUILLET_VERSION_QUAD} ${QUILLET_COMMIT}\n")

# Configured again when the changelog changes, and in a checkout whenever the commit does:
# git notes every move of HEAD (a commit, a checkout, a reset) in its log.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md
                                                               ${CMAKE_SOURCE_DIR}/cmake/version.py)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --show-toplevel
                            --path-format=absolute --git-path logs/HEAD --git-path HEAD
                    OUTPUT_VARIABLE git_paths OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_failed ERROR_QUIET)
    if(NOT git_failed)
        string(REPLACE "\n" ";" git_paths "${git_paths}")
        list(POP_FRONT git_paths top)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${CMAKE_SOURCE_DIR}" source)
        if(top STREQUAL source)
            foreach(path IN LISTS git_paths)
                if(EXISTS ${path})
                    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
                endif()
            endforeach()
        endif()
    endif()
endif()
