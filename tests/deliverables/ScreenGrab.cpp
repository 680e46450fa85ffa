// Grabs the X screen named by DISPLAY for the end-to-end scripts: writes the whole screen, or the
// rectangle x,y,w,h given after the file name, as a PNG. Popup menus and call-out boxes are windows of
// their own, which the program's own snapshot hook cannot see. Exit code 1 when the display cannot be
// opened, the rectangle lies outside the screen or the file cannot be written.

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <iostream>

namespace
{
// The lowest bit set in a colour mask and the mask's width, to pull one 8-bit channel out of a pixel.
int channelOf (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long bits = mask >> shift;
    return (int) (((pixel & mask) >> shift) * 255 / bits);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: thudmill_screen_grab FILE.png [x,y,w,h]\n";
        return 2;
    }

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::cerr << "cannot open the display\n";
        return 1;
    }

    const Window root = DefaultRootWindow (display);
    XWindowAttributes attributes;
    XGetWindowAttributes (display, root, &attributes);

    juce::Rectangle<int> area (0, 0, attributes.width, attributes.height);
    if (argc > 2)
    {
        const auto numbers = juce::StringArray::fromTokens (argv[2], ",", "");
        if (numbers.size() != 4)
        {
            std::cerr << "the rectangle is x,y,w,h: " << argv[2] << "\n";
            return 2;
        }
        const juce::Rectangle<int> wanted (numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(),
                                           numbers[3].getIntValue());
        if (wanted.isEmpty() || ! area.contains (wanted))
        {
            std::cerr << "outside the screen: " << argv[2] << "\n";
            XCloseDisplay (display);
            return 1;
        }
        area = wanted;
    }

    XImage* grabbed = XGetImage (display, root, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                 (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    if (grabbed == nullptr)
    {
        std::cerr << "cannot read the screen\n";
        XCloseDisplay (display);
        return 1;
    }

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const unsigned long pixel = XGetPixel (grabbed, x, y);
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) channelOf (pixel, grabbed->red_mask),
                                            (juce::uint8) channelOf (pixel, grabbed->green_mask),
                                            (juce::uint8) channelOf (pixel, grabbed->blue_mask)));
        }
    }
    XDestroyImage (grabbed);
    XCloseDisplay (display);

    const juce::File file (
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1]))));
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
