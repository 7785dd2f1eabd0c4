# Run by `cmake --install` twice, first and last of all install rules, to leave an uninstall
# script beside install_manifest.txt: `cmake -P <build>/uninstall.cmake` removes every file the
# install wrote and then every folder it made that is left empty, and nothing else.
#
# The manifest alone cannot do that: it is one path a line, so a newline in a path splits it,
# and it names no folder, so an uninstall left bin/, share/man/... behind in a prefix of its
# own. The script written here names each path as a bracket argument, which holds spaces,
# newlines and quotes as they are.
#
# Set by the install rules: SAVER_UNINSTALL_STEP (begin or end) and SAVER_BUILD_DIR.

# CPack installs one component into its staging folder: like the manifest, the script is
# named after the component then, so a package build never replaces the one of a real install.
if(CMAKE_INSTALL_COMPONENT)
  set(saver_uninstall "${SAVER_BUILD_DIR}/uninstall_${CMAKE_INSTALL_COMPONENT}.cmake")
else()
  set(saver_uninstall "${SAVER_BUILD_DIR}/uninstall.cmake")
endif()

# A path as a bracket argument: [==[path]==], with more '=' than any "]=...=]" in it.
function(saver_bracket path out)
  set(eq "")
  while(path MATCHES "]${eq}]")
    string(APPEND eq "=")
  endwhile()
  set(${out} "[${eq}[${path}]${eq}]" PARENT_SCOPE)
endfunction()

if(SAVER_UNINSTALL_PROBE)
  # The dry run below: it only lists what an install would write.
  return()
endif()

if(SAVER_UNINSTALL_STEP STREQUAL "begin")
  # Which folders will this install make? The same install into an empty scratch folder
  # (DESTDIR) shows every folder it needs; those not there yet are the ones it makes.
  set(probe "${SAVER_BUILD_DIR}/uninstall-probe")
  file(REMOVE_RECURSE "${probe}")
  set(args -DSAVER_UNINSTALL_PROBE=ON "-DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}")
  foreach(var CMAKE_INSTALL_CONFIG_NAME CMAKE_INSTALL_COMPONENT)
    if(DEFINED ${var})
      list(APPEND args "-D${var}=${${var}}")
    endif()
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${probe}" "${CMAKE_COMMAND}"
                          ${args} -P "${SAVER_BUILD_DIR}/cmake_install.cmake"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${probe}")
    message(FATAL_ERROR "The dry run that finds the folders to make failed: ${status}")
  endif()
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${probe}/*")
  set(SAVER_UNINSTALL_MADE "")
  string(LENGTH "${probe}" probe_length)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      string(SUBSTRING "${folder}" ${probe_length} -1 path)
      if(NOT EXISTS "$ENV{DESTDIR}${path}")
        list(APPEND SAVER_UNINSTALL_MADE "$ENV{DESTDIR}${path}")
      endif()
    endif()
  endforeach()
  file(REMOVE_RECURSE "${probe}")
  # The install about to run replaces whatever script an earlier one left.
  file(REMOVE "${saver_uninstall}")
  return()
endif()

# The folders this install made are 0755 whatever the umask it ran under: made under a umask
# of 077, /usr/local/share/man/man1 would keep every other user from the manual page. Folders
# that were there before are left as they are.
foreach(folder IN LISTS SAVER_UNINSTALL_MADE)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

# The end: every file this install wrote, then the folders it made, deepest first. The
# manifest's paths leave DESTDIR out; the files are under it.
saver_bracket("$ENV{DESTDIR}/var/lib/dpkg" admindir)
set(script "# Written by cmake --install: removes what it installed. Run with cmake -P.
# A file a Debian package has taken since is the package's now and stays: the package of this
# program, installed over this install, holds its PAM file in /etc too. dpkg's database is
# the one under the DESTDIR this install went to.
find_program(dpkg_query dpkg-query)
set(admindir ${admindir})
function(saver_remove path path_in_root)
  if(NOT EXISTS \"\${path}\" AND NOT IS_SYMLINK \"\${path}\")
    return()
  endif()
  if(dpkg_query AND IS_DIRECTORY \"\${admindir}\")
    execute_process(COMMAND \"\${dpkg_query}\" \"--admindir=\${admindir}\" -S \"\${path_in_root}\"
                    OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
      string(REGEX REPLACE \":.*\" \"\" owner \"\${owner}\")
      message(STATUS \"Keeping: \${path} (the package \${owner} holds it now)\")
      return()
    endif()
  endif()
  message(STATUS \"Removing: \${path}\")
  file(REMOVE \"\${path}\")
endfunction()
")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  saver_bracket("$ENV{DESTDIR}${file}" quoted)
  saver_bracket("${file}" in_root)
  string(APPEND script "saver_remove(${quoted} ${in_root})\n")
endforeach()
list(SORT SAVER_UNINSTALL_MADE ORDER DESCENDING)
foreach(folder IN LISTS SAVER_UNINSTALL_MADE)
  saver_bracket("${folder}" quoted)
  # rmdir takes only an empty folder: what someone else put there since stays, with it.
  string(APPEND script "if(IS_DIRECTORY ${quoted})\n"
         "  execute_process(COMMAND rmdir -- ${quoted} ERROR_QUIET)\n"
         "  if(NOT EXISTS ${quoted})\n    message(STATUS \"Removed folder: \" ${quoted})\n"
         "  endif()\nendif()\n")
endforeach()
file(WRITE "${saver_uninstall}" "${script}")
