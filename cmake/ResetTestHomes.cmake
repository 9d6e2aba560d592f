# cmake -DROOT=<folder> -DNAMES=<a,b,...> -P ResetTestHomes.cmake: replaces ROOT with one empty
# folder per name, the home folders the tests run with.
if(NOT ROOT OR NOT NAMES)
  message(FATAL_ERROR "ROOT and NAMES are required")
endif()
file(REMOVE_RECURSE ${ROOT})
string(REPLACE "," ";" names "${NAMES}")
foreach(name IN LISTS names)
  file(MAKE_DIRECTORY ${ROOT}/${name})
endforeach()
