# The terminal driver: the input decoder and its key table, the screen writer, the terminal's
# description from terminfo, its saved state and signals.
# ncurses' terminfo library, as its pkg-config file describes it; without pkg-config or the
# file, the library alone.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(TINFO QUIET IMPORTED_TARGET tinfo)
endif()
if(TARGET PkgConfig::TINFO)
  set(TINFO_LIB PkgConfig::TINFO)
else()
  find_library(TINFO_LIB tinfo REQUIRED)
endif()

add_library(platform_terminal
  key_table.cpp
  key_trie.cpp
  input_decoder.cpp
  screen_writer.cpp
  terminal_info.cpp
  terminal_state.cpp
  terminal_driver.cpp
)
target_link_libraries(platform_terminal PUBLIC platform_drivers PRIVATE ${TINFO_LIB})
