# The terminal driver: the input decoder and its key table, the screen writer, the terminal's
# description from terminfo, its saved state and signals.
find_library(TINFO_LIB tinfo REQUIRED)

add_library(platform_terminal
  key_table.cpp
  key_trie.cpp
  input_decoder.cpp
  input_decoder_mouse.cpp
  input_decoder_skip.cpp
  screen_writer.cpp
  terminal_info.cpp
  terminal_state.cpp
  terminal_driver.cpp
)
target_link_libraries(platform_terminal PUBLIC platform_drivers PRIVATE ${TINFO_LIB})
