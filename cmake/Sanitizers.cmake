# Optional sanitizer instrumentation (scripts/sanitize.sh sets THUDMILL_SANITIZERS). Included after
# the JUCE library is defined, so only our own targets are instrumented: the library keeps the
# normal build's flags and comes from the compiler cache. The thread sanitizer is the exception: it
# only sees a race when both sides of it are instrumented, and the framework's message loop, timers
# and VST3 wrapper are one side of every race it is there to find, so the library is instrumented
# too (and compiles afresh once per sanitizer build folder).
set(THUDMILL_SANITIZERS "" CACHE STRING "Sanitizers for our own targets, e.g. address,undefined")

if(THUDMILL_SANITIZERS)
    set(thudmill_sanitizer_flags -fsanitize=${THUDMILL_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
    add_compile_options(${thudmill_sanitizer_flags})
    add_link_options(-fsanitize=${THUDMILL_SANITIZERS})

    if(THUDMILL_SANITIZERS MATCHES "(^|,)thread(,|$)")
        target_compile_options(thudmill_juce PRIVATE ${thudmill_sanitizer_flags})
    endif()
endif()
