# The version is written once, in project() at the top: the program's --version, the manual
# page's title line and the package's name take it from there. The changelog, being the
# history of versions, names it too: its newest entry must be this version, and its date is
# the manual page's. Anything else that names a version refuses the configure step.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" saver_changelog_newest LIMIT_COUNT 1)
if(NOT saver_changelog_newest MATCHES "^saver \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version "
                      "${PROJECT_VERSION} (project() in CMakeLists.txt), but: "
                      "${saver_changelog_newest}")
endif()
# The newest entry's trailer: " -- Name <address>  Fri, 18 Dec 2026 19:00:00 +0000".
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" saver_changelog_trailers
     REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ ")
list(GET saver_changelog_trailers 0 saver_changelog_trailer)
string(REGEX REPLACE "^ -- .*  [A-Z][a-z][a-z], [0-9]+ ([A-Z][a-z][a-z]) ([0-9]+) .*" "\\1;\\2"
       saver_release "${saver_changelog_trailer}")
list(GET saver_release 0 saver_release_month)
list(GET saver_release 1 saver_release_year)
set(saver_months Jan January Feb February Mar March Apr April May May Jun June Jul July
    Aug August Sep September Oct October Nov November Dec December)
list(FIND saver_months "${saver_release_month}" saver_month_at)
if(saver_month_at LESS 0)
  message(FATAL_ERROR "packaging/changelog: no date in the newest entry's last line: "
                      "${saver_changelog_trailer}")
endif()
math(EXPR saver_month_at "${saver_month_at} + 1")
list(GET saver_months ${saver_month_at} saver_release_month)
# As the manual page's title line gives it: "December 2026".
set(SAVER_RELEASE_DATE "${saver_release_month} ${saver_release_year}")

# The manual page's title line takes the version and the date; one written out is refused.
file(STRINGS "${PROJECT_SOURCE_DIR}/app/saver.1" saver_manual_title REGEX "^\\.TH ")
if(NOT saver_manual_title STREQUAL
   ".TH SAVER 1 \"@SAVER_RELEASE_DATE@\" \"saver @PROJECT_VERSION@\" \"User Commands\"")
  message(FATAL_ERROR "app/saver.1: the title line must take the version and date from the "
                      "build (\"@SAVER_RELEASE_DATE@\" \"saver @PROJECT_VERSION@\"), not: "
                      "${saver_manual_title}")
endif()
