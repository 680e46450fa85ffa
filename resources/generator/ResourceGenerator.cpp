// Makes the files embedded in both deliverables: the eleven factory clicks and the maker's wordmark.
// Everything is synthesised here from fixed seeds, so a run reproduces the committed files. Built
// only on demand (target thudmill_resource_generator); the build itself uses the committed files.
//
//   thudmill_resource_generator <output folder> [<bold font .ttf> <regular font .ttf>]
//
// The fonts default to DejaVu Sans Bold and Book from Debian's fonts-dejavu-core.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// A small generator of our own rather than a library's, so the noise never changes with a library.
class SplitMix64
{
public:
    explicit SplitMix64 (std::uint64_t seed) : state (seed) {}

    // Uniform in [-1, 1).
    double nextBipolar()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return (double) (z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    std::uint64_t state;
};

// A damped sine whose frequency glides exponentially from startHz to endHz.
struct Partial
{
    double startHz, endHz;
    double glideSeconds; // time constant of the glide
    double decaySeconds; // time constant of the amplitude
    double level;
};

struct ClickRecipe
{
    const char* fileName;
    double sampleRate;
    int numSamples;
    std::uint64_t seed;
    double noiseLevel;
    double noiseDecaySeconds;
    double noiseHighPassHz; // 0: none
    double noiseLowPassHz;  // 0: none
    std::vector<Partial> partials;
};

// Rates and lengths are the factory table's; the sounds range from dark thumps to bright ticks
// and one long ringing hit.
const std::vector<ClickRecipe>& clickRecipes()
{
    static const std::vector<ClickRecipe> recipes = {
        { "Click 1.wav",
          44100.0,
          20494,
          101,
          0.55,
          0.006,
          400.0,
          7000.0,
          { { 1900.0, 950.0, 0.010, 0.030, 0.8 }, { 3100.0, 2400.0, 0.020, 0.012, 0.25 } } },
        { "Click 2.wav", 44100.0, 17719, 202, 0.9, 0.018, 3000.0, 0.0, { { 210.0, 180.0, 0.05, 0.040, 0.35 } } },
        { "Click 3.wav",
          44100.0,
          9437,
          303,
          0.15,
          0.002,
          0.0,
          4000.0,
          { { 1250.0, 1180.0, 0.02, 0.015, 1.0 }, { 2730.0, 2700.0, 0.02, 0.006, 0.3 } } },
        { "Click 4.wav", 44100.0, 12405, 404, 0.7, 0.008, 0.0, 6000.0, { { 3600.0, 2000.0, 0.006, 0.020, 0.6 } } },
        { "Click 5.wav",
          48000.0,
          14436,
          505,
          0.2,
          0.003,
          2000.0,
          0.0,
          { { 2870.0, 2870.0, 1.0, 0.060, 0.7 },
            { 4130.0, 4130.0, 1.0, 0.045, 0.5 },
            { 6950.0, 6950.0, 1.0, 0.020, 0.3 } } },
        { "Click 6.wav", 44100.0, 18992, 606, 0.6, 0.030, 0.0, 1500.0, { { 160.0, 90.0, 0.030, 0.080, 0.9 } } },
        { "Click 7.wav", 48000.0, 11607, 707, 1.0, 0.005, 5000.0, 0.0, { { 9000.0, 7000.0, 0.004, 0.004, 0.2 } } },
        { "Click 8.wav", 48000.0, 7355, 808, 0.5, 0.002, 1500.0, 0.0, { { 6000.0, 5800.0, 0.01, 0.003, 0.8 } } },
        { "Click 9.wav",
          44100.0,
          16113,
          909,
          0.35,
          0.010,
          700.0,
          3500.0,
          { { 900.0, 880.0, 0.02, 0.025, 0.8 }, { 1350.0, 1330.0, 0.02, 0.020, 0.5 } } },
        { "Click 10.wav", 44100.0, 14942, 1010, 0.25, 0.004, 0.0, 9000.0, { { 8000.0, 400.0, 0.004, 0.040, 1.0 } } },
        { "Click 11.wav",
          48000.0,
          70106,
          1111,
          0.4,
          0.010,
          800.0,
          0.0,
          { { 520.0, 515.0, 0.2, 0.350, 0.8 },
            { 1290.0, 1280.0, 0.2, 0.200, 0.5 },
            { 2210.0, 2200.0, 0.2, 0.100, 0.35 } } },
    };
    return recipes;
}

// One-pole filters: enough to colour a noise burst.
double onePoleCoefficient (double cutoffHz, double sampleRate)
{
    return std::exp (-twoPi * cutoffHz / sampleRate);
}

std::vector<double> synthesise (const ClickRecipe& recipe)
{
    const auto n = (size_t) recipe.numSamples;
    const double rate = recipe.sampleRate;
    std::vector<double> out (n, 0.0);

    SplitMix64 noise (recipe.seed);
    const double lowPass = recipe.noiseLowPassHz > 0.0 ? onePoleCoefficient (recipe.noiseLowPassHz, rate) : 0.0;
    const double highPass = recipe.noiseHighPassHz > 0.0 ? onePoleCoefficient (recipe.noiseHighPassHz, rate) : 0.0;
    double lowState = 0.0, highState = 0.0;

    std::vector<double> phases (recipe.partials.size(), 0.0);

    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / rate;

        double burst = noise.nextBipolar();
        lowState = burst + lowPass * (lowState - burst);
        burst = lowState;
        highState = burst + highPass * (highState - burst);
        if (recipe.noiseHighPassHz > 0.0)
            burst -= highState;
        double sample = recipe.noiseLevel * burst * std::exp (-t / recipe.noiseDecaySeconds);

        for (size_t p = 0; p < recipe.partials.size(); ++p)
        {
            const auto& partial = recipe.partials[p];
            const double hz =
                partial.endHz * std::pow (partial.startHz / partial.endHz, std::exp (-t / partial.glideSeconds));
            sample += partial.level * std::sin (twoPi * phases[p]) * std::exp (-t / partial.decaySeconds);
            phases[p] += hz / rate;
        }

        out[i] = sample;
    }

    // A 0.3 ms rise keeps the first sample from being a step; a half-cosine over the last tenth ends
    // the click at exact silence.
    const size_t rise = (size_t) std::ceil (0.0003 * rate);
    for (size_t i = 0; i < rise && i < n; ++i)
        out[i] *= (double) i / (double) rise;
    const size_t fall = n / 10;
    for (size_t i = 0; i < fall; ++i)
        out[n - 1 - i] *= 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (double) i / (double) fall);

    return out;
}

bool writeClick (const ClickRecipe& recipe, const juce::File& folder)
{
    auto samples = synthesise (recipe);

    // Peak at -1.1 dBFS, safely under -1 dBFS after 24-bit rounding.
    double peak = 0.0;
    for (double s : samples)
        peak = std::max (peak, std::abs (s));
    const double gain = std::pow (10.0, -1.1 / 20.0) / peak;

    juce::AudioBuffer<float> buffer (1, recipe.numSamples);
    for (int i = 0; i < recipe.numSamples; ++i)
        buffer.setSample (0, i, (float) (samples[(size_t) i] * gain));

    const auto file = folder.getChildFile (recipe.fileName);
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), recipe.sampleRate, 1, 24, juce::StringPairArray(), 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, recipe.numSamples);
}

juce::Font loadFont (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()));
}

// "VELMORA" bold and "AUDIO" regular, widely tracked, in a light grey on transparent; the editor
// draws it small and at reduced opacity on its dark footer.
bool writeWordmark (const juce::File& folder, const juce::File& boldFont, const juce::File& regularFont)
{
    constexpr int width = 2269, height = 196, margin = 10;

    auto bold = loadFont (boldFont).withHeight (200.0f);
    auto regular = loadFont (regularFont).withHeight (200.0f);
    if (bold.getTypefacePtr() == nullptr || regular.getTypefacePtr() == nullptr)
        return false;
    bold.setExtraKerningFactor (0.12f);
    regular.setExtraKerningFactor (0.12f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (bold, "VELMORA", 0.0f, 0.0f);
    const float wordGap = 0.6f * bold.getHeight();
    glyphs.addLineOfText (regular, "AUDIO", glyphs.getBoundingBox (0, -1, true).getRight() + wordGap, 0.0f);

    // Only the visible outlines: the fit then centres the letters themselves.
    juce::Path text;
    for (auto& glyph : glyphs)
        if (! glyph.isWhitespace())
        {
            juce::Path outline;
            glyph.createPath (outline);
            text.addPath (outline);
        }

    const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced ((float) margin);
    text.applyTransform (text.getTransformToScaleToFit (area, true, juce::Justification::centred));

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xffe4e6ea));
        g.fillPath (text);
    }

    const auto file = folder.getChildFile ("velmora-wordmark.png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        std::cerr << "usage: thudmill_resource_generator <output folder> [<bold font .ttf> <regular font .ttf>]\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File dejaVu ("/usr/share/fonts/truetype/dejavu");
    const auto boldFont = argc == 4 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])
                                    : dejaVu.getChildFile ("DejaVuSans-Bold.ttf");
    const auto regularFont = argc == 4 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[3])
                                       : dejaVu.getChildFile ("DejaVuSans.ttf");

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& recipe : clickRecipes())
    {
        if (! writeClick (recipe, folder))
        {
            std::cerr << "cannot write " << recipe.fileName << "\n";
            return 1;
        }
    }

    if (! writeWordmark (folder, boldFont, regularFont))
    {
        std::cerr << "cannot write the wordmark (fonts: " << boldFont.getFullPathName() << ", "
                  << regularFont.getFullPathName() << ")\n";
        return 1;
    }
    return 0;
}
