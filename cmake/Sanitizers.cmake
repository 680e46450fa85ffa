# Optional sanitizer instrumentation (scripts/sanitize.sh sets THUDMILL_SANITIZERS). Included after
# the JUCE library is defined, so only our own targets are instrumented: the library keeps the
# normal build's flags and comes from the compiler cache.
set(THUDMILL_SANITIZERS "" CACHE STRING "Sanitizers for our own targets, e.g. address,undefined")

if(THUDMILL_SANITIZERS)
    add_compile_options(-fsanitize=${THUDMILL_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${THUDMILL_SANITIZERS})
endif()
