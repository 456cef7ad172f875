# The services benchmark runs the local service, through the tests' helper.
target_link_libraries(bench_services PRIVATE daxo_services)
if(TARGET daxo_test_devservice)
  target_link_libraries(bench_services PRIVATE daxo_test_devservice)
else()
  set_target_properties(bench_services PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
