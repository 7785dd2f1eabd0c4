# Read by cpack before it builds the package. Every time in the package (the files' and the
# archives' own) is SOURCE_DATE_EPOCH, so that one commit gives one package on any machine.
# When it is not set, it is set here to the time of the source's commit, from the first of:
#   1. packaging/source_date_epoch, which `git archive` fills in with the commit's time
#      (.gitattributes: export-subst), so that a tree made by it needs no git;
#   2. git, when the source folder is the top of a clone and git is there;
#   3. neither: the date of the changelog's newest entry, which every copy of the tree
#      shares, with a notice that a clone's package of the same commit has other times.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  file(STRINGS "${CPACK_SAVER_SOURCE_DIR}/packaging/source_date_epoch" archived LIMIT_COUNT 1)
  if(archived MATCHES "^[0-9]+$")
    set(epoch "${archived}")
  endif()
  if(epoch STREQUAL "")
    # Only the clone whose top is the source folder: a tree unpacked inside some other clone
    # must not take that one's commit.
    execute_process(COMMAND git -C "${CPACK_SAVER_SOURCE_DIR}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE status)
    file(REAL_PATH "${CPACK_SAVER_SOURCE_DIR}" source_dir)
    if(status EQUAL 0 AND NOT top STREQUAL "")
      file(REAL_PATH "${top}" top)
    endif()
    if(status EQUAL 0 AND top STREQUAL source_dir)
      execute_process(COMMAND git -C "${CPACK_SAVER_SOURCE_DIR}" log -1 --format=%ct
                      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                      RESULT_VARIABLE status)
      if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
        set(epoch "${commit_time}")
      endif()
    endif()
  endif()
  if(epoch STREQUAL "")
    # The newest entry's trailer: " -- Name <address>  Fri, 18 Dec 2026 19:00:00 +0000".
    file(STRINGS "${CPACK_SAVER_CHANGELOG}" trailers REGEX "^ -- .*  [A-Z][a-z][a-z], ")
    list(GET trailers 0 trailer)
    string(REGEX REPLACE "^ -- .*  ([A-Z][a-z][a-z], )" "\\1" when "${trailer}")
    execute_process(COMMAND date -u -d "${when}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "No time for the package: no commit, and no date in ${CPACK_SAVER_CHANGELOG}")
    endif()
    message(NOTICE "saver: no commit time (neither git nor a tree made by git archive): the "
                   "package's times are the changelog's newest entry (${when}); set "
                   "SOURCE_DATE_EPOCH to the commit's time to match a clone's package")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
