# The JUCE modules are compiled once, into one static library that every target links,
# instead of once per target.

add_library(thudmill_juce STATIC)

target_link_libraries(thudmill_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::THUDMILL_SYSLIBS)

target_compile_definitions(thudmill_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        # MP3 files are read through libmpg123 (processor/Mpg123AudioFormat), not the framework's decoder.
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1)

# Consumers get the modules' include paths and definitions, but not their sources.
target_include_directories(thudmill_juce INTERFACE
    $<TARGET_PROPERTY:thudmill_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(thudmill_juce INTERFACE
    $<TARGET_PROPERTY:thudmill_juce,COMPILE_DEFINITIONS>)
