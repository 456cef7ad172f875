# The sampler and X11 tests need the capture library itself, not only the catalog.
foreach(t capture_SamplerTests)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE daxo_capture)
  endif()
endforeach()
