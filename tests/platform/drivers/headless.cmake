# The cell screen and the scripted headless driver; no program needed.
add_executable(headless_driver_test headless_driver_test.cpp screen_test.cpp)
target_link_libraries(headless_driver_test PRIVATE platform_drivers GTest::gtest_main)
gtest_discover_tests(headless_driver_test NO_PRETTY_VALUES)
