# Run by cpack once it has written the package: a .deb is an ar archive whose member headers
# carry each member's mode, which cpack takes from its scratch files and so from the umask of
# whoever runs it. Every member's mode is set to 100644, as dpkg-deb writes it, so that the
# same source gives the same bytes under any umask.
#
# An ar archive: "!<arch>\n", then per member a 60-byte header (name 16, time 12, owner 6,
# group 6, mode 8, size 10, "`\n") and the member's data, padded to an even length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" length)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is no ar archive")
  endif()
  set(offset 8)
  while(offset LESS length)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(SUBSTRING "${header}" 58 2 end)
    string(STRIP "${size}" size)
    if(NOT end STREQUAL "`\n" OR NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND printf "%-8s" 100644
                    COMMAND dd "of=${package}" bs=1 seek=${mode_at} conv=notrunc status=none
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${package}: cannot set the mode of the member at byte ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + (${size} % 2)")
  endwhile()
endforeach()
