# The layers above the runtime: one unit-test executable per module folder, then
# each layer's tests against the real system and end to end.

nol_test_executable(framework_tests
  SOURCES unit/framework/qor7420_core_exception_test.cpp unit/framework/qor7420_intf_log_test.cpp
          unit/framework/qor7420_intf_pref_test.cpp unit/framework/qor7420_pref_core_test.cpp
  LIBS nol_log nol_exceptions nol_preferences nol_platform_fake nol_startup nol_rtl)

nol_test_executable(startup_tests
  SOURCES unit/startup/framework_startup_test.cpp unit/startup/module_runner_test.cpp
  LIBS nol_framework nol_platform_fake)

nol_test_executable(forms_tests
  SOURCES unit/forms/accessible_entries_test.cpp unit/forms/controls_test.cpp unit/forms/dpi_scale_test.cpp
          unit/forms/first_paint_test.cpp unit/forms/form_policy_test.cpp unit/forms/focus_ring_test.cpp
          unit/forms/message_box_test.cpp unit/forms/picture_background_test.cpp unit/forms/picture_resample_test.cpp
          unit/forms/picture_test.cpp
          unit/forms/scaled_canvas_test.cpp
  LIBS nol_forms nol_forms_headless nol_platform_fake)

# crypt_tests: the crypter on the fake platform, and its files on the real one.
nol_test_executable(crypt_tests
  SOURCES unit/crypt/crypt_cipher_test.cpp unit/crypt/crypt_file_test.cpp unit/crypt/crypt_registry_test.cpp
          unit/crypt/crypt_stream_test.cpp unit/crypt/crypt_system_file_test.cpp
  LIBS nol_crypt nol_startup nol_platform_fake nol_gcrypt nol_platform_system)

nol_test_executable(console_tests
  SOURCES unit/console/nol_console_files_test.cpp unit/console/nol_console_log_test.cpp
          unit/console/nol_console_params_test.cpp unit/console/nol_console_run_test.cpp
  LIBS nol_console nol_preferences nol_platform_fake nol_startup nol_rtl)

# launcher_tests: the main window, the presentations window, the registry functions
# and the process runner on the headless widgetset and the fake platform.
nol_test_executable(launcher_tests
  SOURCES unit/launcher/form_additional_test.cpp unit/launcher/main_form_actions_test.cpp
          unit/launcher/main_form_keys_test.cpp unit/launcher/main_form_layout_test.cpp unit/launcher/nol_lib_test.cpp
          unit/launcher/run_process_test.cpp unit/launcher/update_folder_test.cpp
  LIBS nol_launcher_core nol_forms_headless nol_platform_fake)

# picture_tests: the build's picture decoder (libpng/libjpeg, or the Windows Imaging
# Component in the cross builds) against the same PNG and JPEG data.
nol_test_executable(picture_tests SOURCES unit/pictures/picture_decoders_test.cpp LIBS nol_forms)

# Platform layer: the command line, the profile reader and the file stream against
# the fakes; the real backend (natively, or under Wine in the cross builds) with the
# helper programs it starts.
nol_test_executable(platform_unit_tests
  SOURCES unit/platform/atomic_file_test.cpp unit/platform/command_line_test.cpp unit/platform/file_stream_test.cpp
          unit/platform/profile_test.cpp unit/platform/unique_handle_test.cpp
  LIBS nol_platform_fake)
nol_test_executable(platform_tests
  SOURCES platform/files_test.cpp platform/mutex_test.cpp platform/posix_copy_test.cpp platform/posix_descriptors_test.cpp
          platform/posix_locale_test.cpp platform/posix_process_test.cpp platform/process_test.cpp
          platform/profile_test.cpp platform/reg_file_test.cpp platform/registry_test.cpp
          platform/shell_apartment_test.cpp platform/shell_test.cpp platform/system_services_test.cpp
          platform/wine_export_test.cpp
  LIBS nol_launcher_lib nol_platform_system nol_platform_regfile)
add_dependencies(platform_tests nol_hold_mutex nol_record_args)
if(WIN32)
  add_dependencies(platform_tests nol_record_args_gui)
endif()

# launcher_e2e: the GTK launcher on a private Xvfb against a copy of the demo CD
# (tests/e2e/launcher_e2e.py), one ctest entry per case.
if(NOL_GTK_E2E AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  foreach(case
      Layout.test_installed_layout_with_background
      Layout.test_not_installed_layout_without_background
      Actions.test_exit_ends_with_code_zero
      Actions.test_description_opens_the_help_and_stays
      Actions.test_brochure_opens_the_pdf_and_closes
      Actions.test_update_refused_while_the_product_runs
      Actions.test_update_refused_for_version_3
      Actions.test_update_starts_the_installed_program_and_closes
      Keyboard.test_exit_by_tab_and_return
      Keyboard.test_update_by_tab_and_space
      Keyboard.test_first_tab_shows_the_cue_on_the_brochure
      Scale.test_double_scale_size_captions_and_exit
      Scale.test_double_scale_text_is_drawn_at_device_resolution
      Scale.test_double_scale_launch_update_by_click
      Scale.test_fractional_scale_size_captions_and_exit
      StartUp.test_malformed_registry_file_ends_before_any_window
      StartUp.test_offline_question_answered_yes
      StartUp.test_offline_question_answered_no)
    add_test(NAME launcher_e2e.${case}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/launcher_e2e.py
                     --launcher $<TARGET_FILE:nol_cdrun> --hold-mutex $<TARGET_FILE:nol_hold_mutex>
                     --demo ${PROJECT_SOURCE_DIR}/demo --artifacts ${CMAKE_CURRENT_BINARY_DIR}/e2e-screenshots
                     ${case})
    set_tests_properties(launcher_e2e.${case} PROPERTIES RESOURCE_LOCK display TIMEOUT 120)
  endforeach()

  # launcher_a11y_e2e: the same launcher read by a screen reader's library (pyatspi,
  # in the system's python) over at-spi2-core's bus, in a session bus of its own.
  find_program(NOL_DBUS_RUN_SESSION dbus-run-session REQUIRED)
  foreach(case
      Accessibility.test_entries_in_the_installed_layout
      Accessibility.test_entries_in_the_not_installed_layout
      Accessibility.test_exit_by_do_action
      Accessibility.test_a_hidden_entry_runs_nothing
      Accessibility.test_focus_moves_are_announced)
    add_test(NAME launcher_a11y_e2e.${case}
             COMMAND ${NOL_DBUS_RUN_SESSION} -- /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/launcher_a11y_e2e.py
                     --launcher $<TARGET_FILE:nol_cdrun> --hold-mutex $<TARGET_FILE:nol_hold_mutex>
                     --demo ${PROJECT_SOURCE_DIR}/demo --artifacts ${CMAKE_CURRENT_BINARY_DIR}/e2e-screenshots
                     ${case})
    set_tests_properties(launcher_a11y_e2e.${case} PROPERTIES RESOURCE_LOCK display TIMEOUT 120)
  endforeach()
endif()

# The Windows GUI tests (the widgetset's, the launcher's end to end) run under Wine
# in a prefix of their own: a window made while a display-less program of the same
# prefix holds its desktop is not made. Only the setup fixture and the tests under
# the display lock start programs there; tools/wine-run starts each only once the
# desktop of any other display has ended.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(NOL_GUI_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-gui)
  add_test(NAME wine_gui_prefix_setup
           COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-run --prefix ${NOL_GUI_WINEPREFIX} --setup)
  set_tests_properties(wine_gui_prefix_setup PROPERTIES FIXTURES_SETUP wine_gui_prefix TIMEOUT 300)
  add_test(NAME wine_gui_prefix_cleanup COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-run --prefix ${NOL_GUI_WINEPREFIX} --stop)
  set_tests_properties(wine_gui_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_gui_prefix TIMEOUT 60)
endif()

# win32_forms_tests: the Win32 widgetset itself (fonts, canvas, windows, input,
# the loop, boxes with the program's own button texts), and the launcher
# executable's resources and imports, read from the built file.
# Under Wine every window needs a display: each case runs on a private Xvfb, under
# the display lock of the end-to-end tests; listing the cases needs none.
if(WIN32)
  set(nol_saved_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  if(CMAKE_CROSSCOMPILING)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/e2e_wine/wine_gui_test
        ${PROJECT_SOURCE_DIR}/tools/wine-run ${NOL_GUI_WINEPREFIX} ${NOL_WINEPREFIX})
  endif()
  add_executable(win32_forms_tests
    unit/win32/cdrun_resources_test.cpp unit/win32/win32_accessible_test.cpp unit/win32/win32_box_test.cpp unit/win32/win32_gdi_test.cpp
    unit/win32/win32_scoped_test.cpp unit/win32/win32_window_test.cpp
    ${nol_test_support_sources})
  target_link_libraries(win32_forms_tests PRIVATE nol_forms_win32 oleacc oleaut32 ole32 uuid GTest::gtest GTest::gmock
                                                  GTest::gtest_main)
  target_include_directories(win32_forms_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  nol_target(win32_forms_tests)
  set(win32_test_props TIMEOUT ${NOL_TEST_TIMEOUT} RESOURCE_LOCK display)
  if(CMAKE_CROSSCOMPILING)
    list(APPEND win32_test_props FIXTURES_REQUIRED wine_gui_prefix)
  endif()
  gtest_discover_tests(win32_forms_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${win32_test_props})
  set(CMAKE_CROSSCOMPILING_EMULATOR "${nol_saved_emulator}")
  add_dependencies(win32_forms_tests nol_cdrun)
  set(nol_cdrun_exe "$<TARGET_FILE:nol_cdrun>")
  if(CMAKE_CROSSCOMPILING)
    set(nol_cdrun_exe "Z:$<TARGET_FILE:nol_cdrun>")  # Wine's drive for the root
  endif()
  target_compile_definitions(win32_forms_tests PRIVATE "NOL_CDRUN_EXE=\"${nol_cdrun_exe}\"")

  # The laid-out CD, and the launcher end to end under Wine (cross builds).
  add_subdirectory(e2e_wine)
endif()

# gtk_forms_tests: the GTK widgetset's loop, on a private Xvfb (xvfb-run picks a
# free display number).
if(NOL_GTK_E2E AND NOT WIN32)
  find_program(NOL_XVFB_RUN xvfb-run REQUIRED)
  # The accessibility test reads the toolkit's objects itself.
  pkg_check_modules(NOL_TEST_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  add_executable(gtk_forms_tests unit/gtk/gtk_accessible_test.cpp unit/gtk/gtk_widgetset_test.cpp)
  target_link_libraries(gtk_forms_tests PRIVATE nol_forms_gtk PkgConfig::NOL_TEST_GTK3 GTest::gtest GTest::gtest_main)
  target_include_directories(gtk_forms_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  nol_target(gtk_forms_tests)
  add_test(NAME gtk_forms_tests COMMAND ${NOL_XVFB_RUN} -a $<TARGET_FILE:gtk_forms_tests>)
  # The accessible objects are read in-process; no accessibility bus is needed.
  set_tests_properties(gtk_forms_tests PROPERTIES RESOURCE_LOCK display TIMEOUT ${NOL_TEST_TIMEOUT}
                                                  ENVIRONMENT NO_AT_BRIDGE=1)
endif()
