/*
 * Builds the content of the save call-out: a caption, a one-line name field and a SAVE button, in
 * a panel of fixed size. The constructor styles and adds the three children and then sets the
 * size, which lays them out through resized. What SAVE and Return do is set by the owner on the
 * public members.
 */
#include "SavePanel.h"

#include "EditorColours.h"
#include "EditorFonts.h"

#include <algorithm>

namespace
{
constexpr int insetX = 14;
constexpr int insetY = 12;
constexpr int captionHeight = 16;
constexpr int rowHeight = 28;
constexpr int buttonWidth = 70;
constexpr int buttonGap = 8;
constexpr float nameFontHeight = 13.0f;
} // namespace

SavePanel::SavePanel()
{
    captionLabel.setText ("PRESET NAME   (Folder/Name makes a category)", juce::dontSendNotification);
    captionLabel.setFont (makeCaptionFont());
    captionLabel.setColour (juce::Label::textColourId, juce::Colour (editorColours::dimText));

    nameEditor.setMultiLine (false);
    // A password character of zero means no masking, so the typed name shows as it is.
    nameEditor.setPasswordCharacter (0);
    nameEditor.setFont (makeUiFont (nameFontHeight, juce::Font::plain));
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (editorColours::sunkenFill));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colour (editorColours::lightText));
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (editorColours::outline));
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (editorColours::accent));
    // The name field keeps Escape from the call-out box around the panel, which would close on it:
    // it closes the box itself, saving nothing.
    nameEditor.onEscapeKey = [this]
    {
        // Looks for the nearest enclosing call-out box; if there is none, Escape does nothing
        // here.
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    };

    saveButton.setColour (juce::TextButton::buttonColourId, juce::Colour (editorColours::accent));
    saveButton.setColour (juce::TextButton::textColourOffId, juce::Colour (editorColours::accentText));

    addAndMakeVisible (captionLabel);
    addAndMakeVisible (nameEditor);
    addAndMakeVisible (saveButton);
    // Sized after the children are added, so the resize that follows places them.
    setSize (panelWidth, panelHeight);
}

void SavePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorColours::raisedFill));
}

void SavePanel::resized()
{
    auto r = getLocalBounds().reduced (insetX, insetY);
    // Each slice is clamped to what is left, so a panel too small for its parts shrinks the later
    // pieces to zero. At 280 × 96, the inner area is 252 × 72: a 16 px caption, then a 28 px row
    // with a 70 px button, an 8 px gap and a 174 px name field.
    captionLabel.setBounds (r.removeFromTop (std::min (captionHeight, r.getHeight())));
    auto row = r.removeFromTop (std::min (rowHeight, r.getHeight()));
    saveButton.setBounds (row.removeFromRight (std::min (buttonWidth, row.getWidth())));
    row.removeFromRight (std::min (buttonGap, row.getWidth()));
    nameEditor.setBounds (row);
}
