# brindle_sanitized_copy(NEW_TARGET FROM_TARGET): a static library built from the same sources
# as FROM_TARGET with AddressSanitizer and UBSan, for the fuzz harnesses that run in the test suite.
set(BRINDLE_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# BRINDLE_SANITIZE builds everything (libraries, tests, the executable) with both sanitizers: the
# whole suite then runs under them (make test-sanitized). The harness copies below are then the
# libraries themselves.
option(BRINDLE_SANITIZE "Build everything with AddressSanitizer and UBSan" OFF)
if(BRINDLE_SANITIZE)
  add_compile_options(${BRINDLE_SANITIZE_FLAGS})
  add_link_options(${BRINDLE_SANITIZE_FLAGS})
endif()

function(brindle_sanitized_copy new from)
  if(BRINDLE_SANITIZE)
    add_library(${new} INTERFACE)
    target_link_libraries(${new} INTERFACE ${from})
    return()
  endif()
  get_target_property(srcs ${from} SOURCES)
  get_target_property(dir ${from} SOURCE_DIR)
  set(abs)
  foreach(s IN LISTS srcs)
    if(IS_ABSOLUTE ${s})
      list(APPEND abs ${s})
    else()
      list(APPEND abs ${dir}/${s})
    endif()
  endforeach()
  add_library(${new} STATIC EXCLUDE_FROM_ALL ${abs})
  get_target_property(incs ${from} INCLUDE_DIRECTORIES)
  target_include_directories(${new} PUBLIC ${incs})
  target_compile_options(${new} PUBLIC ${BRINDLE_SANITIZE_FLAGS} -O1)
  target_link_options(${new} PUBLIC ${BRINDLE_SANITIZE_FLAGS})
  # System libraries (cairo, pango, threads) come along; our own libraries stay the caller's choice.
  find_package(Threads REQUIRED)
  get_target_property(libs ${from} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "^(PkgConfig|Threads)::")
      target_link_libraries(${new} PUBLIC ${lib})
    endif()
  endforeach()
endfunction()
