# A writer that the crash test kills mid-write.
add_executable(storage_crash_writer ${CMAKE_CURRENT_LIST_DIR}/StoreCrashWriter.cpp)
target_link_libraries(storage_crash_writer PRIVATE daxo_storage)
add_dependencies(storage_StoreTests storage_crash_writer)
target_compile_definitions(storage_StoreTests PRIVATE
  STORE_CRASH_WRITER="$<TARGET_FILE:storage_crash_writer>")

# The database commands of daxoctl, run as a user would.
daxo_test_uses_daxoctl(storage_StoreCommandTests)
