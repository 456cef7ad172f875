# The application state tests break the database file beside the store.
if(TARGET app_AppStateTests)
  target_link_libraries(app_AppStateTests PRIVATE SQLite::SQLite3)
endif()
