# The replay benchmark runs daxoctl itself.
if(TARGET daxoctl)
  target_compile_definitions(bench_pipeline PRIVATE DAXOCTL="$<TARGET_FILE:daxoctl>")
  add_dependencies(bench_pipeline daxoctl)
endif()
