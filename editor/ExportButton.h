#pragma once

#include "BoomwrightProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The header's EXPORT button. A click asks for a file and saves the kick there as a WAV; a drag of
// more than 7 px renders the kick to a temporary WAV and drags that file out of the window, onto a
// host's track or into a folder. It finds its drag container among its parents (the window).
// Message thread only.
class ExportButton : public juce::TextButton
{
public:
    explicit ExportButton (BoomwrightProcessor& processor);
    ~ExportButton() override;

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The save dialog's answer: the kick is rendered now and copied over the chosen file.
    void onExportFileChosen (const juce::FileChooser& fc);

    // The file drag has ended; the receiver has copied the file, which stays in the temporary folder.
    void onExternalDragFinished();

    // Renders the kick to the temporary WAV and copies it over target, replacing a file there. An
    // empty target, or a render that could not be written, changes nothing.
    void saveKickTo (const juce::File& target);

    BoomwrightProcessor& processor;
    bool dragging = false; // a drag-out has started since the last mouse-up
    std::unique_ptr<juce::FileChooser> chooser;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportButton)
};
