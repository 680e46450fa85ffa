// Reads a PNG for the end-to-end scripts: prints its width and height, then the ARGB colour (eight hex
// digits) of each pixel named on the command line as x,y, one per line. Exit code 1 when the file is
// not a readable image or a pixel lies outside it.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: thudmill_png_probe FILE [x,y ...]\n";
        return 2;
    }

    const auto image = juce::ImageFileFormat::loadFrom (juce::File (juce::String (juce::CharPointer_UTF8 (argv[1]))));
    if (! image.isValid())
    {
        std::cerr << "not a readable image: " << argv[1] << "\n";
        return 1;
    }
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
