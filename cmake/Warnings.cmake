# JUCE's recommended warning flags, as errors, for the code of our own targets.
function(thudmill_strict_warnings target)
    target_link_libraries(${target} PRIVATE juce::juce_recommended_warning_flags)
    target_compile_options(${target} PRIVATE -Werror)
endfunction()
