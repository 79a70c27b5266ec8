# Tests of the settings files (plain C++); they run in the sanitizer build too.
qv_add_test(app_settings_test
  SOURCES settings_values_test.cpp settings_ini_test.cpp settings_storage_test.cpp
    settings_main_test.cpp settings_lists_test.cpp
    settings_mode_test.cpp settings_store_test.cpp
  LIBS app_settings)
