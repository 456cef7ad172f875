# A writer that the crash test kills mid-write.
add_executable(storage_crash_writer ${CMAKE_CURRENT_LIST_DIR}/StoreCrashWriter.cpp)
target_link_libraries(storage_crash_writer PRIVATE daxo_storage)
add_dependencies(storage_StoreTests storage_crash_writer)
target_compile_definitions(storage_StoreTests PRIVATE
  STORE_CRASH_WRITER="$<TARGET_FILE:storage_crash_writer>")

# The database commands of daxoctl, run as a user would.
if(TARGET daxoctl AND TARGET storage_StoreCommandTests)
  add_dependencies(storage_StoreCommandTests daxoctl)
  target_compile_definitions(storage_StoreCommandTests PRIVATE DAXOCTL="$<TARGET_FILE:daxoctl>")
endif()
