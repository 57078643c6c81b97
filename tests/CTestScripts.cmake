# End-to-end runs of the game binary: screenshot checks (they need a display; scripts/test provides Xvfb).

add_executable(aero-pngprobe ${CMAKE_SOURCE_DIR}/app/pngprobe/main.cpp)
target_link_libraries(aero-pngprobe PRIVATE PNG::PNG)

add_test(NAME screenshot.test-render
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/render-test-scene.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/test-render)
set_tests_properties(screenshot.test-render PROPERTIES LABELS "screenshot" TIMEOUT 120)
