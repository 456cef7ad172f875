# The pipeline tests open the database file beside the store to break it.
if(TARGET pipeline_PipelineTests)
  target_link_libraries(pipeline_PipelineTests PRIVATE SQLite::SQLite3)
endif()

# Hours of the last days, also as daxoctl report prints them.
if(TARGET pipeline_WeekTests)
  daxo_test_uses_daxoctl(pipeline_WeekTests)
endif()
