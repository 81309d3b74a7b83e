# studio_library_sources(OUT DIR EXCLUDE_REGEX)
# Every *.cpp under DIR, by convention minus tests (*_test.cpp), benchmarks
# (*_bench.cpp), fuzz targets (*_fuzz.cpp), tests/ folders and whatever
# EXCLUDE_REGEX names (entry points, tools).
function(studio_library_sources out dir exclude)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(kept)
  foreach(src IN LISTS all)
    if(src MATCHES "_test\\.cpp$|_bench\\.cpp$|_fuzz\\.cpp$|/tests/" OR src MATCHES "${exclude}")
      continue()
    endif()
    list(APPEND kept ${src})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()
