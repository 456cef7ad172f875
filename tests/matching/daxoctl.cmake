# The tokenize and match commands are tested by running the real program.
if(TARGET daxoctl)
  add_dependencies(matching_DaxoctlTests daxoctl)
  target_compile_definitions(matching_DaxoctlTests PRIVATE DAXOCTL="$<TARGET_FILE:daxoctl>")
endif()
