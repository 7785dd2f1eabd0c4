# The terminal driver: the decoder and key table, the writer byte-exact, and the terminal's
# state on a pseudo-terminal (fork-based for the signals).
add_executable(terminal_driver_test
  key_table_test.cpp
  input_decoder_test.cpp
  input_mouse_test.cpp
  screen_writer_test.cpp
  terminal_driver_test.cpp
  terminal_signal_test.cpp
)
target_link_libraries(terminal_driver_test PRIVATE platform_terminal util GTest::gtest_main)
gtest_discover_tests(terminal_driver_test NO_PRETTY_VALUES)
