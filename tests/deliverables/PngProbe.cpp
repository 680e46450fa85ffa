// Reads PNGs for the end-to-end scripts.
//
//   thudmill_png_probe FILE [x,y ...]
//       prints the image's width and height, then the ARGB colour (eight hex digits) of each pixel named
//       as x,y, one per line.
//   thudmill_png_probe --diff FILE OTHER x,y,w,h
//       prints how many pixels of the rectangle differ between the two images by more than a trace of
//       anti-aliasing in any channel.
//   thudmill_png_probe --crop FILE x,y,w,h OUT
//       writes the rectangle as a PNG of its own (for reading its text).
//
// Exit code 1 when a file is not a readable image, the two images differ in size or a pixel lies
// outside the image.

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <iostream>

namespace
{
// Channel steps below this count as the same colour.
constexpr int diffTolerance = 24;

juce::Image load (const char* path)
{
    const auto image = juce::ImageFileFormat::loadFrom (juce::File (juce::String (juce::CharPointer_UTF8 (path))));
    if (! image.isValid())
        std::cerr << "not a readable image: " << path << "\n";
    return image;
}

bool differ (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getAlpha() - b.getAlpha()) > diffTolerance ||
           std::abs (a.getRed() - b.getRed()) > diffTolerance ||
           std::abs (a.getGreen() - b.getGreen()) > diffTolerance ||
           std::abs (a.getBlue() - b.getBlue()) > diffTolerance;
}

int printPixels (int argc, char** argv)
{
    const auto image = load (argv[1]);
    if (! image.isValid())
        return 1;
    std::cout << image.getWidth() << " " << image.getHeight() << "\n";

    for (int i = 2; i < argc; ++i)
    {
        const juce::String point (argv[i]);
        const int x = point.upToFirstOccurrenceOf (",", false, false).getIntValue();
        const int y = point.fromFirstOccurrenceOf (",", false, false).getIntValue();
        if (! image.getBounds().contains (x, y))
        {
            std::cerr << "outside the image: " << argv[i] << "\n";
            return 1;
        }
        std::cout << image.getPixelAt (x, y).toDisplayString (true).toLowerCase() << "\n";
    }
    return 0;
}

// The rectangle x,y,w,h that text names, when it lies inside the image; else an empty one.
juce::Rectangle<int> parseArea (const char* text, const juce::Image& image)
{
    juce::StringArray numbers;
    numbers.addTokens (text, ",", {});
    juce::Rectangle<int> area;
    if (numbers.size() == 4)
        area.setBounds (numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(),
                        numbers[3].getIntValue());
    if (area.isEmpty() || ! image.getBounds().contains (area))
    {
        std::cerr << "not a rectangle inside the image: " << text << "\n";
        return {};
    }
    return area;
}

int countDifferences (const char* first, const char* second, const char* rectangle)
{
    const auto a = load (first);
    const auto b = load (second);
    if (! a.isValid() || ! b.isValid())
        return 1;
    if (a.getBounds() != b.getBounds())
    {
        std::cerr << "the images differ in size\n";
        return 1;
    }
    const auto area = parseArea (rectangle, a);
    if (area.isEmpty())
        return 1;

    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (differ (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                ++count;
    std::cout << count << "\n";
    return 0;
}

int crop (const char* path, const char* rectangle, const char* outPath)
{
    const auto image = load (path);
    if (! image.isValid())
        return 1;
    const auto area = parseArea (rectangle, image);
    if (area.isEmpty())
        return 1;

    const juce::File out { juce::String (juce::CharPointer_UTF8 (outPath)) };
    out.deleteFile();
    juce::FileOutputStream stream (out);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image.getClippedImage (area), stream))
    {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 5 && juce::String (argv[1]) == "--diff")
        return countDifferences (argv[2], argv[3], argv[4]);
    if (argc == 5 && juce::String (argv[1]) == "--crop")
        return crop (argv[2], argv[3], argv[4]);
    if (argc >= 2 && ! juce::String (argv[1]).startsWith ("--"))
        return printPixels (argc, argv);

    std::cerr << "usage: thudmill_png_probe FILE [x,y ...] | --diff FILE OTHER x,y,w,h | --crop FILE x,y,w,h OUT\n";
    return 2;
}
