# Read by CPack when it makes a package: every file in the package gets the time of
# cmake/source-date-epoch.sh (SOURCE_DATE_EPOCH, or else the commit's date), so that two
# packages of one commit are the same bytes.
execute_process(COMMAND bash "${CPACK_QUILLET_SOURCE_DIR}/cmake/source-date-epoch.sh"
                        "${CPACK_QUILLET_SOURCE_DIR}"
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
