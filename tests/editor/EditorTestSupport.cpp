#include "EditorTestSupport.h"

#include <X11/Xlib.h>

namespace
{
// Windows that tests put on screen (the save panel's box, a popup menu) may meet a bare X server
// without a window manager, which refuses some of their properties. Xlib's default handler would end
// the program; a standalone program gets a handler like this one from the framework.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// One message manager for the whole test program. The scratch folders come from the shared test main.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        XSetErrorHandler (ignoreXError);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace

namespace editorTestSupport
{
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        draw (g);
    }
    return image;
}

juce::Image paintComponent (juce::Component& component)
{
    return paintImage (component.getWidth(), component.getHeight(),
                       [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

juce::Colour blendOver (juce::uint32 over, juce::uint32 under)
{
    return juce::Colour (under).overlaidWith (juce::Colour (over));
}

::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const int differences[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                                actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };
    for (int d : differences)
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure()
                   << "colour " << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true)
                   << " (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

juce::Colour mostOpaquePixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto* folderName = std::getenv ("THUDMILL_SNAPSHOT_DIR");
    if (folderName == nullptr || *folderName == 0)
        return;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (folderName));
    ASSERT_TRUE (folder.createDirectory()) << folder.getFullPathName();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, stream)) << file.getFullPathName();
}
} // namespace editorTestSupport
