#pragma once

#include "BoomwrightProcessor.h"
#include "EnvelopeSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

// The curve editor at the heart of the window: one of the five curves of a private working copy
// of the processor's curves, drawn over the rendered preview kick, with a zoomable time axis.
// The mouse and the keys select, move, bend, insert and delete points; every change goes back to
// the processor at once as a fresh published copy, and every gesture that changes curves first
// records one step in the processor's edit history. The copy is refreshed from the processor
// whenever the window says so. Message thread only.
class EnvelopeEditor : public juce::Component
{
public:
    explicit EnvelopeEditor (BoomwrightProcessor& processor);
    ~EnvelopeEditor() override;

    // Plot insets in component pixels; the scrollbar sits in the bottom inset.
    static constexpr float plotLeft = 52.0f;
    static constexpr float plotTop = 14.0f;
    static constexpr float plotRightInset = 16.0f;
    static constexpr float plotBottomInset = 22.0f;

    // The curve that envelopeIndex names (0 pitch, 1 amp, 2 clickAmp, 3 dist, 4 harm; any other
    // index shows clickAmp).
    EnvelopeCurve& getCurrentCurve();
    const EnvelopeCurve& getCurrentCurve() const;

    // Shows another curve: clears the selection and takes the published curves again.
    void setEnvelopeIndex (int index);

    // A new preview kick; seconds is the time that normalised time 1 stands for.
    void setWaveform (const juce::AudioBuffer<float>& buffer, float seconds, double sampleRate);

    // Replaces the working copy with the processor's published curves and repaints.
    void refreshFromProcessor();

    juce::Rectangle<float> getPlotBounds() const;
    juce::Rectangle<float> getTrackBounds() const; // the scrollbar, shown while zoomed in
    juce::Rectangle<float> getThumbBounds() const;

    // Normalised time <-> x. Times outside the view map outside the plot; x is clamped to it.
    float timeToX (float t) const;
    float xToTime (float x) const;

    // Stored value <-> y on the shown curve's axis: sounding Hz (stored value times the pitch
    // offset factor) on a 20 Hz..4 kHz log scale on the pitch tab, 0..1 elsewhere; values off the
    // axis land on its edges.
    float valueToY (float v) const;
    float yToValue (float y) const;

    // 2^(pitchOffset / 12), read from the processor at every call.
    float getPitchOffsetFactor() const;

    // Segment i's curvature handle: on the curve, at the segment's time middle.
    juce::Point<float> getHandlePosition (int segment) const;

    // The point (within 9 px; the later one where they overlap) or segment handle (within 7 px)
    // at a position, or -1.
    int findPointAt (juce::Point<float> position) const;
    int findHandleAt (juce::Point<float> position) const;

    // View changes; each rebuilds the waveform outline. The span stays within 0.004..1.
    void zoomView (float anchor, float factor);
    void panView (float delta);
    void resetView();

    // Rebuilds the cached waveform outline for the current view and size, then repaints.
    void rebuildWaveformPath();

    // A curve as a path with one vertex per pixel column of the plot, on the pitch axis or the
    // plain 0..1 axis.
    juce::Path buildEnvelopePath (const EnvelopeCurve& curve, bool pitchAxis) const;

    // A second curve, faint, behind the shown one.
    void drawGhostEnvelope (juce::Graphics& g, const EnvelopeCurve& curve) const;

    // Sorts the shown curve, publishes a copy of all five curves, bumps the processor's change
    // counter and repaints.
    void commitToProcessor();

    // Removes the selected points except the first and, off the pitch tab, the last; commits.
    // Callers record the edit-history step first.
    void deleteSelectedPoints();

    // Locks a pitch point at the phase the oscillator already reaches there, or unlocks it
    // (keeping its target phase); commits. Does nothing off the pitch tab or for the first point.
    void togglePhaseLock (int index);

    // Opens the point menu (phase lock on the pitch tab, delete) at a screen position without
    // blocking; point is the pressed point or -1. The result arrives in handlePointMenuResult.
    void showPointMenu (int point, juce::Point<int> screenPosition);

    // The point menu's items for the pressed point (or -1) and the current selection, in the
    // component's look-and-feel.
    juce::PopupMenu makePointMenu (int point) const;

    // Acts on a point menu item (0: dismissed; 1: phase lock; 2: delete) for the pressed point.
    void handlePointMenuResult (int itemId, int point);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    BoomwrightProcessor& processor;
    EnvelopeSet envelopes;
    int envelopeIndex = 0;
    float viewStart = 0.0f; // normalised time at the plot's left edge
    float viewEnd = 1.0f;   // normalised time at the plot's right edge
    bool draggingThumb = false;
    float thumbGrabOffset = 0.0f;      // px from the thumb's left edge to where it was grabbed
    juce::AudioBuffer<float> waveform; // channel 0 is drawn
    float waveformSeconds = 1.0f;
    double waveformSampleRate = 44100.0;
    juce::Path waveformPath; // in component pixels, for the current view
    std::set<int> selection; // indices into the shown curve
    bool marqueeActive = false;
    juce::Rectangle<float> marqueeRect;
    int dragPoint = -1;
    int dragHandle = -1;
    int hoverPoint = -1;
    int hoverHandle = -1;
    float curvatureAtDown = 0.0f;
    juce::Point<float> mouseDownPosition;
    juce::Array<CurvePoint> pointsAtDown;

protected:
    // Shows the built menu; the one place a real popup appears, so that a test can stand in.
    virtual void launchPointMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                                  std::function<void (int)> onResult);

private:
    float getPlotWidth() const;
    float getPlotHeight() const;
    float getSpan() const { return viewEnd - viewStart; }

    // The value mapping with a pitch factor read once by the caller, so that one drawing or one
    // hit test sees one pitch offset.
    float valueToY (float v, float pitchFactor) const;
    float yToValue (float y, float pitchFactor) const;
    juce::Point<float> getHandlePosition (int segment, float pitchFactor) const;
    juce::Path buildEnvelopePath (const EnvelopeCurve& curve, bool pitchAxis, float pitchFactor) const;

    // Strokes waveformPath through a cached image: a long kick's outline is thousands of
    // overlapping segments, too slow to stroke at every repaint of a drag.
    void paintWaveform (juce::Graphics& g);

    // The steps of a gesture.
    void dragThumb (float x);
    void dragMarquee (juce::Point<float> position, bool keepOutside);
    void dragPoints (const juce::MouseEvent& e);
    void dragCurvature (const juce::MouseEvent& e);
    float dragTime (int index, float dx, bool pitchTab) const;

    void paintTimeGrid (juce::Graphics& g, float lengthMs) const;
    void paintZoomControls (juce::Graphics& g) const;
    void paintValueGrid (juce::Graphics& g, float pitchFactor) const;
    void paintHandles (juce::Graphics& g, float pitchFactor) const;
    void paintPoints (juce::Graphics& g, float pitchFactor, float lengthMs) const;
    void paintPointInfo (juce::Graphics& g, const CurvePoint& point, juce::Point<float> at, float pitchFactor,
                         float lengthMs) const;

    juce::Image waveformImage; // waveformPath stroked at waveformImageScale physical pixels per px
    float waveformImageScale = 0.0f;
    bool waveformImageValid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeEditor)
};
