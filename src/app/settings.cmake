# The settings files (plain C++, no Qt): the INI file class, the value
# encodings, the paths of the files and the sections of each file.
add_library(app_settings STATIC
  settings_history.cpp
  settings_ini.cpp
  settings_lists.cpp
  settings_main.cpp
  settings_mode.cpp
  settings_paths.cpp
  settings_storage.cpp
  settings_store.cpp
  settings_values.cpp
)
target_include_directories(app_settings PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(app_settings PUBLIC app_core textio tools)
set_target_properties(app_settings PROPERTIES AUTOMOC OFF)
