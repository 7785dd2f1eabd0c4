# Read by cpack before it builds the package. Every time in the package (the files' and the
# archives' own) is SOURCE_DATE_EPOCH when that is set; when it is not, it is set here to the
# time of the last commit, or outside a clone to the date of the changelog's newest entry, so
# that two package builds of one source give the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "${CPACK_SAVER_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    # The newest entry's trailer: " -- Name <address>  Fri, 18 Dec 2026 19:00:00 +0000".
    file(STRINGS "${CPACK_SAVER_CHANGELOG}" trailers REGEX "^ -- .*  [A-Z][a-z][a-z], ")
    list(GET trailers 0 trailer)
    string(REGEX REPLACE "^ -- .*  ([A-Z][a-z][a-z], )" "\\1" when "${trailer}")
    execute_process(COMMAND date -u -d "${when}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "No time for the package: no commit, and no date in ${CPACK_SAVER_CHANGELOG}")
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
