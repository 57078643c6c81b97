# End-to-end runs of the game binary: screenshot checks (they need a display; scripts/test provides Xvfb).
# Window runs step on real frame time, so each runs alone: a loaded machine would change what they draw.

add_executable(aero-pngprobe ${CMAKE_SOURCE_DIR}/app/pngprobe/main.cpp)
target_link_libraries(aero-pngprobe PRIVATE PNG::PNG)

add_test(NAME screenshot.test-render
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/render-test-scene.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/test-render)
set_tests_properties(screenshot.test-render PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 120)

# Scripted play, headless: every script under tests/scripts runs from an empty data folder.
file(GLOB PLAY_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.script)
foreach(script IN LISTS PLAY_SCRIPTS)
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME play.${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/scripts/run-play-script.sh $<TARGET_FILE:aerodrome> ${script}
                   ${CMAKE_BINARY_DIR}/play/${name})
  set_tests_properties(play.${name} PROPERTIES LABELS "play" TIMEOUT 300)
endforeach()

# A click at the test scene's button, through the window's real input feed, fires its event.
add_test(NAME screenshot.click-button
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/click-test-scene.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/click-button)
set_tests_properties(screenshot.click-button PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 120)

# The stand-ins' adverts, toast and review sheet where the device would draw them.
add_test(NAME screenshot.adverts
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/adverts.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/adverts)
set_tests_properties(screenshot.adverts PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The command line's exit statuses and messages (headless: the checks run before any window opens).
add_test(NAME cli.exit-codes
         COMMAND ${CMAKE_SOURCE_DIR}/tests/cli/exit-codes.sh $<TARGET_FILE:aerodrome> ${CMAKE_BINARY_DIR}/cli/exit-codes)
set_tests_properties(cli.exit-codes PROPERTIES LABELS "cli" TIMEOUT 120)

# scripts/play builds the game target alone.
add_test(NAME cli.play-builds-the-game-only
         COMMAND ${CMAKE_SOURCE_DIR}/tests/cli/play-builds-the-game-only.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/cli/play)
set_tests_properties(cli.play-builds-the-game-only PROPERTIES LABELS "cli" TIMEOUT 120)

# The cockpit captions and the options backdrop as a player sees them.
add_test(NAME screenshot.screens
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/screens.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/screens)
set_tests_properties(screenshot.screens PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The island at dawn, noon, dusk and night.
add_test(NAME screenshot.time-of-day
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/time-of-day.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/time-of-day)
set_tests_properties(screenshot.time-of-day PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The aircraft selection screen: its list inside the masked viewport and the stat panel.
add_test(NAME screenshot.aircraft-selection
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/aircraft-selection.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/aircraft-selection)
set_tests_properties(screenshot.aircraft-selection PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The Cessna's explosion over the runway and its cockpit camera position.
add_test(NAME screenshot.aircraft-views
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/aircraft-views.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/aircraft-views)
set_tests_properties(screenshot.aircraft-views PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# A mission marker's sign with its stars, and the mission brief over the cockpit.
add_test(NAME screenshot.mission-marker
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/mission-marker.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/mission-marker)
set_tests_properties(screenshot.mission-marker PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The in-game shell: the left-handed on-foot HUD and the pause menu during a mission.
add_test(NAME screenshot.in-game-shell
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/in-game-shell.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/in-game-shell)
set_tests_properties(screenshot.in-game-shell PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The minimap in flight with an objective, and expanded by a tap.
add_test(NAME screenshot.minimap
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/minimap.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/minimap)
set_tests_properties(screenshot.minimap PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The star popup over the cockpit, just after a star.
add_test(NAME screenshot.star-popup
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/star-popup.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/star-popup)
set_tests_properties(screenshot.star-popup PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# Mission 1 in a window: the engine pointer over the cockpit and the finish screen with three stars.
add_test(NAME screenshot.mission-1
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/mission-1.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/mission-1)
set_tests_properties(screenshot.mission-1 PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The main menu's quit dialog as the back key opens it.
add_test(NAME screenshot.menu-screens
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/menu-screens.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/menu-screens)
set_tests_properties(screenshot.menu-screens PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The same view at graphics tiers 1 and 3.
add_test(NAME screenshot.graphics-tiers
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/graphics-tiers.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/graphics-tiers)
set_tests_properties(screenshot.graphics-tiers PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The hidden debug screen in a window: the on-screen keyboard's prompt and the debug panel in the game.
add_test(NAME screenshot.debug-screen
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/debug-screen.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/debug-screen)
set_tests_properties(screenshot.debug-screen PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# Fireworks at night on the runway ahead of the Cessna.
add_test(NAME screenshot.fireworks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/fireworks.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/fireworks)
set_tests_properties(screenshot.fireworks PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 120)

# The delivery side mission in a window: the side-mission brief, and the counter with the drop-supply button.
add_test(NAME screenshot.delivery
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/delivery.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/delivery)
set_tests_properties(screenshot.delivery PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# The Cessna's shadow decal on the runway.
add_test(NAME screenshot.shadow-decal
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/shadow-decal.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/shadow-decal)
set_tests_properties(screenshot.shadow-decal PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 300)

# A cube-textured sky, and a sphere showing the same cube texture turned by its rotation.
add_test(NAME screenshot.cubemap
         COMMAND ${CMAKE_SOURCE_DIR}/tests/screenshot/cubemap.sh
                 $<TARGET_FILE:aerodrome> $<TARGET_FILE:aero-pngprobe> ${CMAKE_BINARY_DIR}/screenshots/cubemap)
set_tests_properties(screenshot.cubemap PROPERTIES LABELS "screenshot" RUN_SERIAL TRUE TIMEOUT 120)
