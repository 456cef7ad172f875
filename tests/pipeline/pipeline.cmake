# The pipeline tests open the database file beside the store to break it.
if(TARGET pipeline_PipelineTests)
  target_link_libraries(pipeline_PipelineTests PRIVATE SQLite::SQLite3)
endif()
