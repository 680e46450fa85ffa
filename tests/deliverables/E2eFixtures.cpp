// Makes the files that scripts/e2e-hooks.sh hands to the standalone program: a synthesised kick, a
// user click, a preset saved by the processor itself into the user preset folder (wherever HOME and
// the XDG variables put it), and a folder of presets of every kind for the re-embedding hook.
//
//   thudmill_e2e_fixtures kick FILE
//   thudmill_e2e_fixtures click FILE
//   thudmill_e2e_fixtures preset NAME KICK          the kick imported as the hook imports it, saved as NAME
//   thudmill_e2e_fixtures reembed FOLDER KICK CLICK
//
// Exit code 1 when a file could not be made.

#include "BoomwrightProcessor.h"
#include "StateKeys.h"
#include "processor/KickSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
bool writeWav (const juce::File& file, double sampleRate, const std::vector<float>& samples)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}

// The hook's import: split at 600 Hz, the click as the residual, at most 3 s.
AnalysisOptions hookImportOptions()
{
    AnalysisOptions options;
    options.splitHz = 600.0f;
    options.clickMode = 0;
    options.maxSeconds = 3.0f;
    return options;
}

bool writePreset (const juce::File& file, const juce::XmlElement& xml)
{
    file.getParentDirectory().createDirectory();
    return xml.writeTo (file);
}

// What a preset saved before click audio was embedded holds: the source reference alone.
std::unique_ptr<juce::XmlElement> withoutEmbeddedAudio (std::unique_ptr<juce::XmlElement> xml)
{
    xml->removeAttribute (StateKeys::clickData);
    xml->removeAttribute (StateKeys::clickScale);
    xml->removeAttribute (StateKeys::clickName);
    return xml;
}

bool makeKick (const juce::File& file)
{
    return writeWav (file, 48000.0, kickSignals::sample (kickSignals::SweepKick {}, 48000.0, 1.2));
}

bool makeClick (const juce::File& file)
{
    std::vector<float> click (3000);
    for (size_t i = 0; i < click.size(); ++i)
        click[i] = 0.7f * std::sin (0.4f * (float) i) * std::exp (-(float) i / 500.0f);
    return writeWav (file, 44100.0, click);
}

bool makePreset (const juce::String& name, const juce::File& kick)
{
    BoomwrightProcessor processor;
    if (processor.importKick (kick, hookImportOptions()).isNotEmpty())
        return false;
    return processor.savePreset (name);
}

// Built-in, factory and embedded clicks (skipped), an imported top and a user click named by their
// files (re-embedded) and a user click whose file has gone (a failure).
bool makeReembedFolder (const juce::File& folder, const juce::File& kick, const juce::File& click)
{
    BoomwrightProcessor processor;
    bool ok = writePreset (folder.getChildFile ("Builtin.bwpreset"), *processor.createStateXml());

    ok = ok && processor.loadFactoryClick ("Click 4");
    ok = ok && writePreset (folder.getChildFile ("Factory.bwpreset"), *processor.createStateXml());

    ok = ok && processor.loadClickFile (click);
    ok = ok && writePreset (folder.getChildFile ("Embedded.bwpreset"), *processor.createStateXml());
    ok = ok &&
         writePreset (folder.getChildFile ("Sub/User.bwpreset"), *withoutEmbeddedAudio (processor.createStateXml()));

    auto moved = withoutEmbeddedAudio (processor.createStateXml());
    moved->setAttribute (StateKeys::clickSamplePath, click.getSiblingFile ("gone.wav").getFullPathName());
    ok = ok && writePreset (folder.getChildFile ("Moved.bwpreset"), *moved);

    ok = ok && processor.importKick (kick, hookImportOptions()).isEmpty();
    ok = ok &&
         writePreset (folder.getChildFile ("Imported.bwpreset"), *withoutEmbeddedAudio (processor.createStateXml()));
    return ok;
}

int usage()
{
    std::cerr << "usage: thudmill_e2e_fixtures kick FILE | click FILE | preset NAME KICK | reembed FOLDER KICK CLICK\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String (juce::CharPointer_UTF8 (argv[i])));

    const auto file = [&] (int index) { return juce::File::getCurrentWorkingDirectory().getChildFile (args[index]); };
    bool ok = false;
    if (args.size() == 2 && args[0] == "kick")
        ok = makeKick (file (1));
    else if (args.size() == 2 && args[0] == "click")
        ok = makeClick (file (1));
    else if (args.size() == 3 && args[0] == "preset")
        ok = makePreset (args[1], file (2));
    else if (args.size() == 4 && args[0] == "reembed")
        ok = makeReembedFolder (file (1), file (2), file (3));
    else
        return usage();

    if (! ok)
        std::cerr << "thudmill_e2e_fixtures: could not make " << args.joinIntoString (" ") << "\n";
    return ok ? 0 : 1;
}
