# slopeshift_layer(NAME [LOWER_LAYERS...]) declares the object library NAME, which may use only
# LOWER_LAYERS, and the interface target slopeshift_layer_NAME, which brings NAME's objects and
# those of every lower layer to the program that links it.
function(slopeshift_layer name)
  add_library(${name} OBJECT)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(objects $<TARGET_OBJECTS:${name}>)
  foreach(lower IN LISTS ARGN)
    list(APPEND objects $<TARGET_OBJECTS:${lower}>)
  endforeach()
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  add_library(slopeshift_layer_${name} INTERFACE)
  target_sources(slopeshift_layer_${name} INTERFACE ${objects})
  target_link_libraries(slopeshift_layer_${name} INTERFACE ${name} ${ARGN})
endfunction()
