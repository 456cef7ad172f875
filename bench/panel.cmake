# The panel benchmark draws the real widgets.
target_link_libraries(bench_panel PRIVATE daxo_ui)
