/*
 * Builds real files and readable views for the menu tests. The fixture deletes the user and
 * factory preset folders before and after each test. The preset and audio writers put files where
 * the processor's folder getters point. writeUserClick and writeKick both go through
 * writeAudioFile, describeMenu flattens a combo box's menu into strings, and runMessageLoop lets
 * queued asynchronous work run.
 */
#include "MenuTestSupport.h"

#include "ScratchFolder.h"
#include "processor/KickSignals.h"

#include <cmath>

namespace menuTestSupport
{
namespace
{
void removePresetFolders()
{
    BoomwrightProcessor::getUserPresetFolder().deleteRecursively();
    BoomwrightProcessor::getFactoryPresetFolder().deleteRecursively();
}
} // namespace

void MenuFixture::SetUp()
{
    WindowFixture::SetUp();
    // Deleted after the base set-up, so every test starts with no presets.
    removePresetFolders();
}

void MenuFixture::TearDown()
{
    // Deleted again, so presets written by one test stay out of the next.
    WindowFixture::TearDown();
    removePresetFolders();
}

void writePreset (BoomwrightProcessor& processor, const juce::String& name, bool factory)
{
    auto xml = processor.createStateXml();
    ASSERT_NE (xml, nullptr);
    const auto folder =
        factory ? BoomwrightProcessor::getFactoryPresetFolder() : BoomwrightProcessor::getUserPresetFolder();
    // A name with slashes resolves to subfolders: Bass/Deep becomes Bass/Deep.bwpreset, and
    // createDirectory makes the whole chain.
    const auto file = folder.getChildFile (name + ".bwpreset");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (xml->writeTo (file)) << file.getFullPathName();
}

void writeAudioFile (const juce::File& file, const std::vector<float>& samples, double sampleRate)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // FileOutputStream appends to an existing file, so the old file is deleted first.
    file.deleteFile();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    ASSERT_NE (format, nullptr) << file.getFullPathName();

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk()) << file.getFullPathName();
    // Mono, 24 bits, no metadata; the format is chosen by the file extension.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    // Released only once the writer exists; if creation failed, the unique_ptr still deletes the
    // stream.
    stream.release(); // the writer owns it now

    const float* channel = samples.data();
    ASSERT_TRUE (writer->writeFromFloatArrays (&channel, 1, (int) samples.size()));
}

std::vector<float> testClick (int numSamples, double sampleRate)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        // Peak 0.8 at 2500 Hz, decaying as e^(-400t). After the default 2000 samples at 44.1 kHz
        // (about 45 ms), the envelope is near 1e-8.
        samples[(size_t) i] =
            (float) (0.8 * std::exp (-t * 400.0) * std::sin (juce::MathConstants<double>::twoPi * 2500.0 * t));
    }
    return samples;
}

juce::File writeUserClick (const juce::String& name)
{
    const auto file = BoomwrightProcessor::getUserClicksFolder().getChildFile (name + ".wav");
    writeAudioFile (file, testClick());
    return file;
}

juce::File writeKick (const juce::String& fileName)
{
    const double rate = 44100.0;
    const auto file = testSupport::getScratchFolder().getChildFile ("kicks").getChildFile (fileName);
    // 1.2 s of the sweep kick at 44.1 kHz, in a kicks subfolder of the scratch folder.
    writeAudioFile (file, kickSignals::sample (kickSignals::SweepKick {}, rate, 1.2), rate);
    return file;
}

std::vector<juce::String> describeMenu (juce::ComboBox& box)
{
    std::vector<juce::String> lines;
    // The true flag walks submenus too, so nested entries appear inline in the list.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu(), true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.push_back ("---");
        else if (item.isSectionHeader)
            lines.push_back ("[" + item.text + "]");
        else
            lines.push_back (item.text + " " + juce::String (item.itemID));
    }
    return lines;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace menuTestSupport
