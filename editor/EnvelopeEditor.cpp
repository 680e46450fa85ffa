/*
 * Shows one curve of a local copy of the processor's envelope set over time and value grids and a
 * preview waveform, and turns mouse, wheel, magnify and key gestures into edits of that curve. The
 * copy is refreshed from the processor's published snapshot, edited in place, then sorted by time
 * and published whole again by commitToProcessor, which also bumps the change counter that the
 * window's timer watches. The visible window is viewStart to viewEnd in kick time from 0 to 1;
 * every zoom or pan rebuilds the waveform path, and paint turns it into a cached image. Selection,
 * hover and drag state are point indices into the current curve, so anything that adds, removes or
 * reorders points has to clear or reset them. Undo is pushed once per gesture, before the first
 * change.
 */
#include "EnvelopeEditor.h"

#include "CurveSampler.h"
#include "EditorColours.h"
#include "EditorFonts.h"
#include "EnvelopeLabels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minPitchHz = 20.0f; // the pitch axis' bottom edge
constexpr float maxPitchHz = 4000.0f;
// The narrowest view, 0.4 % of the kick; zoomView clamps every span to at least this.
constexpr float minSpan = 0.004f;
constexpr float fullSpan = 0.999f; // a span of at least this counts as the whole kick
constexpr float pointRadius = 9.0f;
constexpr float handleRadius = 7.0f;
constexpr float lastDrawnTime = 1.0001f; // points past this are neither drawn nor hit
constexpr float viewTolerance = 0.0005f;
constexpr float scrollbarHeight = 5.0f;
constexpr float minThumbWidth = 14.0f;
// rebuildWaveformPath steps through the samples so that each pixel column of the plot gets about
// three vertices.
constexpr float waveformSamplesPerColumn = 3.0f;
// paintWaveform strokes the waveform path in pieces of this many vertices.
constexpr int waveformPieceVertices = 32;
constexpr int maxLockMarkers = 6; // more locked points than this get no vertical markers

// Gestures.
constexpr float fineDragFactor = 0.2f; // ctrl moves and bends at a fifth of the mouse's pace
constexpr float minPointGap = 0.002f;  // a dragged point keeps this far from unmoved neighbours
// The latest time a dragged point other than the last may reach; the last point may go up to 1.
constexpr float lastInteriorTime = 0.998f;
constexpr float firstInsertTime = 0.001f; // a double click never inserts at the very ends
constexpr float lastInsertTime = 0.999f;
constexpr float scrollbarGrabAbove = 3.0f; // the scrollbar's press band, from the plot's bottom edge
constexpr float scrollbarGrabBelow = 10.0f;
constexpr float viewResetBelow = 6.0f; // a double click this far below the plot resets the view
constexpr float keyPanFraction = 0.1f; // of the span, per arrow key
constexpr float keyZoomIn = 0.5f;
constexpr float keyZoomOut = 2.0f;
// Vertical wheel movements smaller than this do not zoom.
constexpr float minWheelDelta = 1.0e-5f;
constexpr float wheelPanFraction = 0.5f; // of the span, per unit of wheel movement
constexpr float minMagnifyScale = 0.01f;
constexpr float minLockWindowSeconds = 0.01f; // the kick length phase lock works over, at least

// Point menu items.
constexpr int phaseLockItem = 1;
constexpr int deleteItem = 2;

namespace colours
{
constexpr juce::uint32 gridLine = 0x993a3e44;
constexpr juce::uint32 gridLabel = 0xcc9aa0a6;
constexpr juce::uint32 scrollTrack = 0x803a3e44;
constexpr juce::uint32 thumb = 0xd94cc4a6;
constexpr juce::uint32 waveform = 0x6be8eaed;
constexpr juce::uint32 ghostCurve = 0x599aa0a6;
constexpr juce::uint32 handle = 0xb24cc4a6;
constexpr juce::uint32 lockMarker = 0x404cc4a6;
constexpr juce::uint32 marqueeFill = 0x1f4cc4a6;
constexpr juce::uint32 marqueeOutline = 0x994cc4a6;
} // namespace colours

// Maps a frequency to a height from 0 to 1 on a log scale, clamped to 20..4000 Hz. For example,
// 200 Hz gives log(10) / log(200), about 0.43; 20 Hz gives 0 and 4000 Hz gives 1.
float pitchAxisPosition (float hz)
{
    static const float logRange = std::log (maxPitchHz / minPitchHz);
    return std::log (juce::jlimit (minPitchHz, maxPitchHz, hz) / minPitchHz) / logRange;
}

// The other curves keep values from 0 to 1, which serve as heights directly.
float plainAxisPosition (float v)
{
    return juce::jlimit (0.0f, 1.0f, v);
}
} // namespace

// Opaque because paint fills the whole area; keyboard focus is wanted for the delete, undo,
// selection and zoom keys in keyPressed.
EnvelopeEditor::EnvelopeEditor (BoomwrightProcessor& p) : processor (p)
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    refreshFromProcessor();
}

EnvelopeEditor::~EnvelopeEditor() = default;

// Tab 0 is pitch, 1 amp, 3 dist and 4 harm; every other index, 2 included, edits the click amp
// curve. Other code tests envelopeIndex == 0 for the pitch tab, so a change of numbering must be
// made in all those places too.
EnvelopeCurve& EnvelopeEditor::getCurrentCurve()
{
    switch (envelopeIndex)
    {
        case 0:
            return envelopes.pitch;
        case 1:
            return envelopes.amp;
        case 3:
            return envelopes.dist;
        case 4:
            return envelopes.harm;
        default:
            return envelopes.clickAmp;
    }
}

const EnvelopeCurve& EnvelopeEditor::getCurrentCurve() const
{
    // The non-const version only picks a member and returns a reference to it, so this cast
    // changes nothing.
    return const_cast<EnvelopeEditor*> (this)->getCurrentCurve();
}

void EnvelopeEditor::setEnvelopeIndex (int index)
{
    // The selection holds indices into the old tab's curve, so it is dropped before the other
    // curve is shown.
    envelopeIndex = index;
    selection.clear();
    refreshFromProcessor();
}

void EnvelopeEditor::setWaveform (const juce::AudioBuffer<float>& buffer, float seconds, double sampleRate)
{
    // The editor keeps its own copy; the length in seconds and the sample rate are needed to place
    // each sample in kick time.
    waveform.makeCopyOf (buffer, false);
    waveformSeconds = seconds;
    waveformSampleRate = sampleRate;
    rebuildWaveformPath();
}

void EnvelopeEditor::refreshFromProcessor()
{
    // The lock is held only while the pointer is copied; the curves are copied outside it.
    const auto published = processor.publishedEnvelopes.getEnvelopeSnapshot();
    // A null snapshot leaves the local copy as it was. Otherwise every local edit not yet
    // committed is replaced.
    if (published != nullptr)
        envelopes = *published;
    repaint();
}

//==============================================================================
float EnvelopeEditor::getPlotWidth() const
{
    // Each subtraction is clamped, so a component narrower than its insets gives a plot of zero
    // width, never a negative one.
    return std::max (std::max ((float) getWidth() - plotLeft, 0.0f) - plotRightInset, 0.0f);
}

float EnvelopeEditor::getPlotHeight() const
{
    return std::max (std::max ((float) getHeight() - plotTop, 0.0f) - plotBottomInset, 0.0f);
}

juce::Rectangle<float> EnvelopeEditor::getPlotBounds() const
{
    return { plotLeft, plotTop, getPlotWidth(), getPlotHeight() };
}

juce::Rectangle<float> EnvelopeEditor::getTrackBounds() const
{
    return { plotLeft, plotTop + getPlotHeight() + 1.0f, getPlotWidth(), scrollbarHeight };
}

// The thumb's width is the span's share of the plot, at least 14 px, and it slides over the
// track's remaining width. Example: plotW 400, span 0.25, viewStart 0.375 gives width 100 and x =
// plotLeft + 0.375 / 0.75 * 300 = plotLeft + 150.
juce::Rectangle<float> EnvelopeEditor::getThumbBounds() const
{
    const float plotW = getPlotWidth();
    const float span = getSpan();
    const float width = std::max (plotW * span, minThumbWidth);
    // At or near full span, 1 - span is close to zero, so the thumb is simply placed at the left
    // edge.
    const float x =
        span >= fullSpan ? plotLeft : plotLeft + viewStart / std::max (1.0f - span, 1.0e-6f) * (plotW - width);
    return { x, plotTop + getPlotHeight() + 1.0f, width, scrollbarHeight };
}

// Times outside the view map outside the plot. Example: viewStart 0.2, span 0.5, plotW 400 and t
// 0.45 give plotLeft + 0.25 / 0.5 * 400 = plotLeft + 200.
float EnvelopeEditor::timeToX (float t) const
{
    return plotLeft + (juce::jlimit (0.0f, 1.0f, t) - viewStart) / std::max (getSpan(), 1.0e-6f) * getPlotWidth();
}

float EnvelopeEditor::xToTime (float x) const
{
    // A plot of no width (the component smaller than its insets) reads as its left edge.
    const float plotW = getPlotWidth();
    const float fraction = plotW > 0.0f ? juce::jlimit (0.0f, 1.0f, (x - plotLeft) / plotW) : 0.0f;
    return juce::jlimit (0.0f, 1.0f, viewStart + getSpan() * fraction);
}

// The pitch offset as a frequency ratio: +12 semitones gives 2 and -12 gives 0.5. Pitch curves are
// drawn at their stored value times this factor, that is, at the frequency that sounds.
float EnvelopeEditor::getPitchOffsetFactor() const
{
    return std::pow (2.0f, processor.getKickParams().pitchOffset / 12.0f);
}

float EnvelopeEditor::valueToY (float v) const
{
    return valueToY (v, getPitchOffsetFactor());
}

float EnvelopeEditor::valueToY (float v, float pitchFactor) const
{
    // Screen y grows downwards, so a height of 0 lands on the plot's bottom edge and 1 on its top.
    const float n = envelopeIndex == 0 ? pitchAxisPosition (v * pitchFactor) : plainAxisPosition (v);
    return plotTop + getPlotHeight() - n * getPlotHeight();
}

float EnvelopeEditor::yToValue (float y) const
{
    return yToValue (y, getPitchOffsetFactor());
}

float EnvelopeEditor::yToValue (float y, float pitchFactor) const
{
    // A plot of no height reads as its bottom edge.
    const float plotH = getPlotHeight();
    const float n = plotH > 0.0f ? juce::jlimit (0.0f, 1.0f, (plotTop + plotH - y) / plotH) : 0.0f;
    if (envelopeIndex != 0)
        return n;
    // The inverse of pitchAxisPosition, divided by the factor so that the stored, unshifted value
    // comes back. Example: n 0.5 gives 20 * sqrt(200), about 283 Hz sounding; with a factor of 2
    // that is stored as about 141 Hz.
    return minPitchHz * std::pow (maxPitchHz / minPitchHz, n) / pitchFactor;
}

//==============================================================================
juce::Point<float> EnvelopeEditor::getHandlePosition (int segment) const
{
    return getHandlePosition (segment, getPitchOffsetFactor());
}

// The handle sits at the segment's time midpoint, on the curve's value there, so it follows the
// bend. segment + 1 must be a valid point index.
juce::Point<float> EnvelopeEditor::getHandlePosition (int segment, float pitchFactor) const
{
    const auto& curve = getCurrentCurve();
    const auto& a = curve.points[(size_t) segment];
    const auto& b = curve.points[(size_t) segment + 1];
    const float middle = a.t + (b.t - a.t) * 0.5f;
    return { timeToX (middle), valueToY (curve.valueAt (middle), pitchFactor) };
}

// Searched from the last point backwards, so where points overlap the one painted last wins.
// Points that are not drawn (past lastDrawnTime or outside the view) cannot be hit; -1 means no
// point.
int EnvelopeEditor::findPointAt (juce::Point<float> position) const
{
    const float pitchFactor = getPitchOffsetFactor();
    const auto& points = getCurrentCurve().points;
    for (int i = (int) points.size() - 1; i >= 0; --i)
    {
        const auto& point = points[(size_t) i];
        if (point.t > lastDrawnTime || point.t < viewStart - viewTolerance || point.t > viewEnd + viewTolerance)
            continue;
        const juce::Point<float> at (timeToX (point.t), valueToY (point.v, pitchFactor));
        if (at.getDistanceFrom (position) < pointRadius)
            return i;
    }
    return -1;
}

// The first handle within the radius wins. A segment whose end point lies past lastDrawnTime has
// no handle.
int EnvelopeEditor::findHandleAt (juce::Point<float> position) const
{
    const float pitchFactor = getPitchOffsetFactor();
    const auto& points = getCurrentCurve().points;
    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        if (points[(size_t) i + 1].t > lastDrawnTime)
            continue;
        if (getHandlePosition (i, pitchFactor).getDistanceFrom (position) < handleRadius)
            return i;
    }
    return -1;
}

//==============================================================================
void EnvelopeEditor::zoomView (float anchor, float factor)
{
    const float span = getSpan();
    const float newSpan = juce::jlimit (minSpan, 1.0f, span * factor);
    const float fraction = span > 0.0f ? (anchor - viewStart) / span : 0.5f;
    float start = anchor - newSpan * fraction;
    // The start is clamped so that the whole view stays inside 0..1.
    start = start < 0.0f ? 0.0f : std::min (1.0f - newSpan, start);
    viewStart = start;
    viewEnd = start + newSpan;
    rebuildWaveformPath();
}

// delta is in kick time; the span is kept and the start clamped as in zoomView.
void EnvelopeEditor::panView (float delta)
{
    const float span = getSpan();
    float start = viewStart + delta;
    start = start < 0.0f ? 0.0f : std::min (1.0f - span, start);
    viewStart = start;
    viewEnd = start + span;
    rebuildWaveformPath();
}

void EnvelopeEditor::resetView()
{
    viewStart = 0.0f;
    viewEnd = 1.0f;
    rebuildWaveformPath();
}

// Builds the preview's outline in pixel coordinates for the current view, so it must be rebuilt
// after every view change and resize. It also marks the cached image stale.
void EnvelopeEditor::rebuildWaveformPath()
{
    waveformPath.clear();
    waveformImageValid = false;

    const float plotW = getPlotWidth();
    const int numSamples = waveform.getNumSamples();
    // A plot of no width has no columns to decimate into.
    if (numSamples == 0 || waveform.getNumChannels() == 0 || getWidth() <= 0 || plotW <= 0.0f)
    {
        repaint();
        return;
    }

    // Example: a 0.5 s kick at 48000 Hz gives 24000 samples per unit; with span 1 and plotW 400,
    // step = 24000 / 1200 = 20 samples per vertex.
    const double samplesPerUnit = (double) waveformSeconds * waveformSampleRate;
    const auto step = std::max (
        (juce::int64) ((double) getSpan() * samplesPerUnit / ((double) plotW * (double) waveformSamplesPerColumn)),
        (juce::int64) 1);
    const float halfHeight = getPlotHeight() * 0.5f;
    const float middle = plotTop + halfHeight;
    const float* samples = waveform.getReadPointer (0);

    // From one step before the visible range to just past its end; one sample per vertex.
    bool first = true;
    // The walk starts one step before the view so the line enters from the left edge; a negative
    // start is clamped to the first sample.
    for (auto i = std::max ((juce::int64) ((double) viewStart * samplesPerUnit) - step, (juce::int64) 0);
         i < numSamples; i += step)
    {
        const auto t = (float) ((double) i / samplesPerUnit);
        // The first vertex past the view's end, plus a small margin, is the last one drawn.
        if (t > viewEnd + 0.001f)
            break;
        // Samples are clamped to ±1, and 2 px are kept free at the plot's top and bottom.
        const float s = juce::jlimit (-1.0f, 1.0f, samples[i]);
        const juce::Point<float> vertex (timeToX (t), middle - s * (halfHeight - 2.0f));
        if (first)
            waveformPath.startNewSubPath (vertex);
        else
            waveformPath.lineTo (vertex);
        first = false;
    }
    repaint();
}

juce::Path EnvelopeEditor::buildEnvelopePath (const EnvelopeCurve& curve, bool pitchAxis) const
{
    return buildEnvelopePath (curve, pitchAxis, getPitchOffsetFactor());
}

// One vertex per whole pixel column, plus one at the right edge, each at the curve's value for
// that column's time. A plot of zero width gives a single vertex at the left.
juce::Path EnvelopeEditor::buildEnvelopePath (const EnvelopeCurve& curve, bool pitchAxis, float pitchFactor) const
{
    juce::Path path;
    const float plotW = getPlotWidth();
    const float plotH = getPlotHeight();
    const float bottom = plotTop + plotH;
    const float span = getSpan();
    const int columns = (int) plotW;
    path.preallocateSpace (3 * (columns + 1));

    // Column times only grow, so the sampler walks the segments once (same values as valueAt).
    CurveSampler sampler;
    sampler.begin (curve);
    for (int i = 0; i <= columns; ++i)
    {
        const float fraction = plotW > 0.0f ? juce::jlimit (0.0f, 1.0f, (float) i / plotW) : 0.0f;
        const float t = juce::jlimit (0.0f, 1.0f, viewStart + span * fraction);
        const float v = sampler.valueAt (t);
        const float n = pitchAxis ? pitchAxisPosition (v * pitchFactor) : plainAxisPosition (v);
        const juce::Point<float> vertex (plotLeft + (float) i, bottom - n * plotH);
        if (i == 0)
            path.startNewSubPath (vertex);
        else
            path.lineTo (vertex);
    }
    return path;
}

// The ghost is always drawn on the plain 0..1 axis, even behind the pitch curve.
void EnvelopeEditor::drawGhostEnvelope (juce::Graphics& g, const EnvelopeCurve& curve) const
{
    g.setColour (juce::Colour (colours::ghostCurve));
    g.strokePath (buildEnvelopePath (curve, false, 1.0f), // the plain axis ignores the pitch offset
                  juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void EnvelopeEditor::commitToProcessor()
{
    // Stable, so that points on equal times keep their order and the selection its points.
    auto& points = getCurrentCurve().points;
    std::stable_sort (points.begin(), points.end(),
                      [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });

    // A copy is published, so the local set stays editable. The counter bump makes the window's
    // timer render a new preview on its next tick.
    EnvelopeSet published = envelopes;
    processor.publishEnvelopes (std::move (published));
    ++processor.changeCounter;
    repaint();
}

// Callers push undo before calling. Example off the pitch tab: with 5 points and {0, 2, 4}
// selected, points 0, 1, 3 and 4 stay, because the first and the last are kept.
void EnvelopeEditor::deleteSelectedPoints()
{
    auto& points = getCurrentCurve().points;
    const int last = (int) points.size() - 1;
    const bool pitchTab = envelopeIndex == 0;

    // The first point always stays; so does the last, except on the pitch tab.
    std::vector<CurvePoint> kept;
    kept.reserve (points.size());
    for (int i = 0; i <= last; ++i)
        if (i == 0 || (i == last && ! pitchTab) || selection.count (i) == 0)
            kept.push_back (points[(size_t) i]);
    points = std::move (kept);

    selection.clear();
    // Point indices have shifted, so the hover index is reset.
    hoverPoint = -1;
    commitToProcessor();
}

void EnvelopeEditor::togglePhaseLock (int index)
{
    auto& points = envelopes.pitch.points;
    // Only the pitch curve locks phase, and never on its first point.
    if (envelopeIndex != 0 || index < 1 || index >= (int) points.size())
        return;

    auto& point = points[(size_t) index];
    if (point.lock)
    {
        point.lock = false; // the target phase stays, for a later lock
    }
    else
    {
        // Locked at the phase the oscillator already reaches, so the sound does not change yet. The
        // rate is the processor's member, which a host's prepareToPlay may be changing.
        const juce::ScopedLock processorWork (processor.getMessageThreadWorkLock());
        // The length parameter is in milliseconds: 500 gives 0.5 s, and 0 gives the 10 ms minimum.
        const float lengthSeconds = std::max (processor.getKickParams().length * 0.001f, minLockWindowSeconds);
        envelopes.pitch.enablePhaseLock (index, lengthSeconds, processor.currentSampleRate);
    }
    commitToProcessor();
}

// The menu takes the editor's look-and-feel. On the pitch tab the phase lock item is enabled only
// for point 1 or later and is ticked when that point is locked; delete needs a selection and names
// its size when it is 2 or more.
juce::PopupMenu EnvelopeEditor::makePointMenu (int point) const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    if (envelopeIndex == 0)
    {
        const auto& points = envelopes.pitch.points;
        const bool locked = point >= 0 && point < (int) points.size() && points[(size_t) point].lock;
        menu.addItem (phaseLockItem, "Phase lock", point >= 1, locked);
    }

    const auto count = selection.size();
    menu.addItem (deleteItem, count >= 2 ? "Delete " + juce::String ((int) count) + " points" : juce::String ("Delete"),
                  ! selection.empty());
    return menu;
}

// The menu opens at a 1-by-1 area at the mouse's screen position.
void EnvelopeEditor::showPointMenu (int point, juce::Point<int> screenPosition)
{
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (
        juce::Rectangle<int> (screenPosition.x, screenPosition.y, 1, 1));

    // The result may arrive after the window has closed.
    launchPointMenu (makePointMenu (point), options,
                     [safeThis = juce::Component::SafePointer<EnvelopeEditor> (this), point] (int itemId)
                     {
                         if (safeThis != nullptr)
                             safeThis->handlePointMenuResult (itemId, point);
                     });
}

// The menu is shown asynchronously; the callback gets the chosen item's id, or 0 when the menu is
// dismissed.
void EnvelopeEditor::launchPointMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                                      std::function<void (int)> onResult)
{
    menu.showMenuAsync (options, std::move (onResult));
}

void EnvelopeEditor::handlePointMenuResult (int itemId, int point)
{
    if (itemId != phaseLockItem && itemId != deleteItem)
        return; // dismissed

    // One history step for the menu action, taken before the change.
    processor.pushUndo();
    if (itemId == phaseLockItem)
    {
        togglePhaseLock (point);
    }
    else
    {
        // If the selection has emptied while the menu was open, the clicked point is deleted
        // alone.
        if (selection.empty() && point >= 0)
            selection.insert (point);
        deleteSelectedPoints();
    }
}

//==============================================================================
void EnvelopeEditor::mouseMove (const juce::MouseEvent& e)
{
    // A point takes precedence over a handle under the mouse. Repainting happens only when either
    // one changes.
    const int point = findPointAt (e.position);
    const int handle = point < 0 ? findHandleAt (e.position) : -1;
    if (point != hoverPoint || handle != hoverHandle)
    {
        hoverPoint = point;
        hoverHandle = handle;
        repaint();
    }

    if (point >= 0)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (handle >= 0)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void EnvelopeEditor::mouseExit (const juce::MouseEvent&)
{
    hoverPoint = -1;
    hoverHandle = -1;
    repaint();
}

// A press is handled in a fixed order: the scrollbar band when zoomed in, then the right button's
// menu, then the start of a point move, a curvature bend or a marquee.
void EnvelopeEditor::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    const auto position = e.position;

    // While zoomed in, a band around the scrollbar works the thumb, even over a point.
    const float plotBottom = plotTop + getPlotHeight();
    // The band runs from 3 px above the plot's bottom edge to 10 px below it, over the plot's
    // width.
    if (getSpan() < fullSpan && position.x >= plotLeft && position.x < plotLeft + getPlotWidth() &&
        position.y >= plotBottom - scrollbarGrabAbove && position.y < plotBottom + scrollbarGrabBelow)
    {
        draggingThumb = true;
        const auto thumb = getThumbBounds();
        // Grabbed beside the thumb, the thumb jumps to centre on the mouse.
        thumbGrabOffset = thumb.contains (position) ? position.x - thumb.getX() : thumb.getWidth() * 0.5f;
        // Applied at once, so a press beside the thumb moves the view without any drag.
        dragThumb (position.x);
        return;
    }

    const int point = findPointAt (position);

    if (e.mods.isRightButtonDown())
    {
        // A selected point keeps the whole selection, so the menu can act on a group.
        if (point >= 0 && selection.count (point) == 0)
            selection = { point };
        // The menu is placed in screen coordinates, converted from the component that received the
        // event.
        showPointMenu (point, e.eventComponent->localPointToGlobal (e.getPosition()));
        repaint();
        return;
    }

    dragPoint = point;
    dragHandle = point < 0 ? findHandleAt (position) : -1;
    mouseDownPosition = position;
    // The curve as it was at the press; every drag step is worked out from these times and values,
    // not from the previous step.
    pointsAtDown.clearQuick();
    for (const auto& p : getCurrentCurve().points)
        pointsAtDown.add (p);
    marqueeActive = false;

    if (point >= 0)
    {
        if (e.mods.isShiftDown())
        {
            // Shift toggles the point: erase returns 0 when it was not selected, and then it is
            // added.
            if (selection.erase (point) == 0)
                selection.insert (point);
        }
        else if (selection.count (point) == 0)
        {
            selection = { point }; // a selected point grabs the whole group
        }
    }
    else if (dragHandle >= 0)
    {
        // The handle's curvature at the press, from which a fine drag blends.
        curvatureAtDown = getCurrentCurve().points[(size_t) dragHandle].c;
    }
    else
    {
        // A marquee without shift replaces the selection; with shift it adds to it.
        if (! e.mods.isShiftDown())
            selection.clear();
        marqueeActive = true;
        marqueeRect = { position.x, position.y, 0.0f, 0.0f };
    }

    // One history step per gesture, taken before anything changes, even if no drag follows.
    if (point >= 0 || dragHandle >= 0)
        processor.pushUndo();

    repaint();
}

// The press has already chosen one mode; a drag that begins on nothing and starts no marquee does
// nothing.
void EnvelopeEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingThumb)
        dragThumb (e.position.x);
    else if (marqueeActive)
        dragMarquee (e.position, e.mods.isShiftDown());
    else if (dragPoint >= 0)
        dragPoints (e);
    else if (dragHandle >= 0)
        dragCurvature (e);
}

void EnvelopeEditor::mouseUp (const juce::MouseEvent&)
{
    // Every drag step has been committed already.
    draggingThumb = false;
    dragPoint = -1;
    dragHandle = -1;
    marqueeActive = false;
    repaint();
}

// A double click resets the view below the plot, deletes a point that may go, straightens a
// handle, ignores a point that must stay, and inserts a point elsewhere in the plot.
void EnvelopeEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    const auto position = e.position;
    const float plotBottom = plotTop + getPlotHeight();
    if (position.y > plotBottom + viewResetBelow)
    {
        resetView();
        return;
    }

    auto& curve = getCurrentCurve();
    const int last = (int) curve.points.size() - 1;
    const bool pitchTab = envelopeIndex == 0;

    // The first point never goes; the last only on the pitch tab.
    const int point = findPointAt (position);
    // point > 0 protects the first point; point < last protects the last, except on the pitch tab.
    if (point > 0 && (pitchTab || point < last))
    {
        processor.pushUndo();
        curve.points.erase (curve.points.begin() + point);
        // Indices after the removed point shift, so the selection and hover are dropped.
        selection.clear();
        hoverPoint = -1;
        commitToProcessor();
        return;
    }

    const int handle = findHandleAt (position);
    if (handle >= 0)
    {
        processor.pushUndo();
        curve.points[(size_t) handle].c = 0.0f; // straight
        commitToProcessor();
        return;
    }

    if (point >= 0)
        return; // a point that may not go

    if (getPlotBounds().contains (position))
    {
        processor.pushUndo();
        // Example: a click at the plot's left edge reads as the view's start; at the kick's start
        // that is 0, which becomes 0.001. The new point becomes the only selection.
        const float t = juce::jlimit (firstInsertTime, lastInsertTime, xToTime (position.x));
        selection = { curve.insertPoint (t) };
        commitToProcessor();
    }
}

void EnvelopeEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel always stays here: it zooms or pans, never scrolls a parent.
    const bool sideways = std::abs (wheel.deltaX) > std::abs (wheel.deltaY);
    if (! e.mods.isShiftDown() && ! sideways)
    {
        // A vertical wheel zooms about the time under the mouse by 0.5 raised to 2 * deltaY:
        // deltaY 0.5 halves the span, and -0.5 doubles it.
        if (std::abs (wheel.deltaY) >= minWheelDelta)
            zoomView (xToTime (e.position.x), std::pow (0.5f, 2.0f * wheel.deltaY));
        return;
    }

    const float span = getSpan();
    const float delta = sideways ? wheel.deltaX : wheel.deltaY;
    // With shift or a sideways wheel, a delta of 1 moves the view by half a span; positive deltas
    // move it towards the start.
    float start = viewStart - delta * span * wheelPanFraction;
    start = start < 0.0f ? 0.0f : std::min (1.0f - span, start);
    viewStart = start;
    viewEnd = start + span;
    rebuildWaveformPath();
}

void EnvelopeEditor::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    // A pinch scale of 2 halves the span. Scales below 0.01 are raised to it before the division,
    // so a zero scale cannot divide by zero.
    zoomView (xToTime (e.position.x), 1.0f / std::max (scaleFactor, minMagnifyScale));
}

bool EnvelopeEditor::keyPressed (const juce::KeyPress& key)
{
    // Modifiers compare exactly; a mouse button held meanwhile does not count.
    const auto modifiers = key.getModifiers().withoutMouseButtons();
    // Rebuilt with the held mouse buttons removed, so comparisons below see only the keys.
    const juce::KeyPress pressed (key.getKeyCode(), modifiers, key.getTextCharacter());
    const bool plain =
        ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isCommandDown() && ! modifiers.isAltDown();
    const int code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    const auto command = juce::ModifierKeys::commandModifier;

    // Undo is pushed here because deleteSelectedPoints does not push it.
    if (plain && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && ! selection.empty())
    {
        processor.pushUndo();
        deleteSelectedPoints();
    }
    else if (pressed == juce::KeyPress ('z', command, 0))
    {
        // Undo changes the processor's envelopes, so the local copy is reloaded.
        processor.undo();
        refreshFromProcessor();
    }
    else if (pressed == juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0))
    {
        processor.redo();
        refreshFromProcessor();
    }
    else if (pressed == juce::KeyPress ('a', command, 0))
    {
        // Every point but the first and the last.
        selection.clear();
        // With two points or fewer nothing gets selected.
        for (int i = 1; i < (int) getCurrentCurve().points.size() - 1; ++i)
            selection.insert (i);
        repaint();
    }
    else if (plain && code == juce::KeyPress::escapeKey)
    {
        selection.clear();
        repaint();
    }
    else if (plain && code == juce::KeyPress::leftKey)
    {
        panView (-keyPanFraction * getSpan());
    }
    else if (plain && code == juce::KeyPress::rightKey)
    {
        panView (keyPanFraction * getSpan());
    }
    else if (character == '+' || character == '=' || (plain && code == juce::KeyPress::upKey))
    {
        // Zooms about the view's centre.
        zoomView (viewStart + getSpan() * 0.5f, keyZoomIn);
    }
    else if (character == '-' || character == '_' || (plain && code == juce::KeyPress::downKey))
    {
        zoomView (viewStart + getSpan() * 0.5f, keyZoomOut);
    }
    else if (character == '0')
    {
        resetView();
    }
    else
    {
        return false; // on to the window, which plays a note on the space bar
    }
    return true;
}

//==============================================================================
void EnvelopeEditor::dragThumb (float x)
{
    // The inverse of getThumbBounds' placement. Example: plotW 400, span 0.25 gives usable 300; a
    // thumb edge 150 px in gives u 0.5 and viewStart 0.75 * 0.5 = 0.375.
    const float plotW = getPlotWidth();
    const float span = getSpan();
    const float usable = std::max (plotW - std::max (plotW * span, minThumbWidth), 1.0f);
    const float u = juce::jlimit (0.0f, 1.0f, (x - thumbGrabOffset - plotLeft) / usable);
    viewStart = (1.0f - span) * u;
    viewEnd = viewStart + span;
    rebuildWaveformPath();
}

void EnvelopeEditor::dragMarquee (juce::Point<float> position, bool keepOutside)
{
    // The rectangle spans the press and the current position, whichever way the mouse goes.
    marqueeRect = juce::Rectangle<float> (mouseDownPosition, position);

    // Hidden points count too: a band over the plot's edge takes what lies past it.
    const float pitchFactor = getPitchOffsetFactor();
    const auto& points = getCurrentCurve().points;
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto& point = points[(size_t) i];
        // With shift, points outside the rectangle keep their state, so the marquee only adds.
        if (marqueeRect.contains (timeToX (point.t), valueToY (point.v, pitchFactor)))
            selection.insert (i);
        else if (! keepOutside)
            selection.erase (i);
    }
    repaint();
}

// Returns the time for a selected point after a horizontal move of dx pixels, bounded by the
// nearest points that stay put, with minPointGap on each side.
float EnvelopeEditor::dragTime (int index, float dx, bool pitchTab) const
{
    // Every step starts from the press, so the points' own earlier steps play no part. A point
    // whose time this drag leaves alone (unselected, the first, the last off the pitch tab)
    // bounds the moving ones; selected runs move together between such points.
    const auto& points = getCurrentCurve().points;
    const int last = (int) points.size() - 1;
    const int pressed = pointsAtDown.size();
    const auto staysPut = [&] (int i) { return i == 0 || (i == last && ! pitchTab) || selection.count (i) == 0; };

    float lo = minPointGap;
    // Index 0 always stays put, so for any index above 0 this loop finds a lower bound.
    for (int i = index - 1; i >= 0; --i)
        if (staysPut (i))
        {
            lo = pointsAtDown.getReference (i).t + minPointGap;
            break;
        }

    float hi = index == last ? 1.0f : lastInteriorTime;
    // j < pressed keeps the search inside the press snapshot, which may hold fewer points than the
    // curve.
    for (int j = index + 1; j <= last && j < pressed; ++j)
        if (staysPut (j))
        {
            hi = pointsAtDown.getReference (j).t - minPointGap;
            break;
        }
    hi = std::min (hi, 1.0f);

    // Example: points that stay put at 0.2 and 0.5, and a selected point pressed at 0.3 and
    // dragged towards 0.6, give a time of 0.5 - 0.002 = 0.498.
    const float timeAtDown = pointsAtDown.getReference (index).t;

    // Neighbours packed closer than two gaps leave no room: the point keeps its time rather than
    // pass one of them (or the kick's end).
    if (lo > hi)
        return timeAtDown;

    // The press time goes to x, moves by dx, and comes back through xToTime, which also clamps it
    // to the visible view.
    const float t = xToTime (timeToX (timeAtDown) + dx);
    return juce::jlimit (lo, hi, t);
}

// Command drags at a fifth of the mouse's pace, shift keeps times and moves only values, and alt
// on the pitch tab snaps to semitones. The change is committed on every step.
void EnvelopeEditor::dragPoints (const juce::MouseEvent& e)
{
    const float fine = e.mods.isCommandDown() ? fineDragFactor : 1.0f;
    const float dx = (e.position.x - mouseDownPosition.x) * fine;
    const float dy = (e.position.y - mouseDownPosition.y) * fine;
    const bool pitchTab = envelopeIndex == 0;
    const bool moveTimes = ! e.mods.isShiftDown();
    const bool snapToSemitones = pitchTab && e.mods.isAltDown();
    const float pitchFactor = getPitchOffsetFactor();

    auto& points = getCurrentCurve().points;
    const int last = (int) points.size() - 1;

    // The indices of the press; any that a refresh under the drag has taken away are skipped.
    for (int h : selection)
    {
        if (h < 0 || h > last || h >= pointsAtDown.size())
            continue;

        auto& point = points[(size_t) h];
        // The first point's time never moves; the last moves only on the pitch tab.
        if (moveTimes && h != 0 && (h != last || pitchTab))
            point.t = dragTime (h, dx, pitchTab);

        // The value moves by dy in screen space from its press value, so on the log pitch axis
        // equal moves scale the frequency by equal ratios.
        float v = yToValue (valueToY (pointsAtDown.getReference (h).v, pitchFactor) + dy, pitchFactor);
        if (snapToSemitones)
        {
            // The sounding frequency lands on the nearest equal-tempered note.
            const float note = std::round (12.0f * std::log2 (v * pitchFactor / 440.0f) + 69.0f);
            v = 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f) / pitchFactor;
        }
        point.v = v;
    }
    commitToProcessor();
}

void EnvelopeEditor::dragCurvature (const juce::MouseEvent& e)
{
    auto& curve = getCurrentCurve();
    // The handle index comes from the press and may no longer have a segment after a refresh.
    if (dragHandle + 1 >= (int) curve.points.size())
        return;

    // The segment's middle follows the mouse's height, in the curve's interpolation domain.
    float target = yToValue (e.position.y);
    if (envelopeIndex == 0)
        target = std::log (std::max (target, 1.0f));

    const float fine = e.mods.isCommandDown() ? fineDragFactor : 1.0f;
    const float fitted = curve.fitSegmentCurvature (dragHandle, target);
    // Example: at the fine pace, a fitted value of 1 from a press curvature of 0 gives 0.2.
    curve.points[(size_t) dragHandle].c =
        juce::jlimit (-1.0f, 1.0f, curvatureAtDown + (fitted - curvatureAtDown) * fine);
    commitToProcessor();
}

void EnvelopeEditor::resized()
{
    // The waveform path is in pixel coordinates, so a new size needs a new path.
    rebuildWaveformPath();
}

// Drawn from back to front: background, time grid, zoom readout and scrollbar, value grid,
// waveform, ghost curve, the current curve, handles, points with their info box, and the marquee
// on top.
void EnvelopeEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorColours::sunkenFill));

    // One reading of the parameters for the whole drawing.
    const auto params = processor.getKickParams();
    const float lengthMs = params.length;
    // The same factor as getPitchOffsetFactor, but taken from the single reading above.
    const float pitchFactor = std::pow (2.0f, params.pitchOffset / 12.0f);
    g.setFont (makeUiFont (9.5f, juce::Font::plain));

    paintTimeGrid (g, lengthMs);
    if (getSpan() < fullSpan)
        paintZoomControls (g);
    paintValueGrid (g, pitchFactor);

    if (! waveformPath.isEmpty())
        paintWaveform (g);

    // The pitch tab shows the amp curve behind it, the amp tab the click amp curve.
    if (envelopeIndex == 0)
        drawGhostEnvelope (g, envelopes.amp);
    else if (envelopeIndex == 1)
        drawGhostEnvelope (g, envelopes.clickAmp);

    g.setColour (juce::Colour (editorColours::accent));
    g.strokePath (buildEnvelopePath (getCurrentCurve(), envelopeIndex == 0, pitchFactor),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    paintHandles (g, pitchFactor);
    paintPoints (g, pitchFactor, lengthMs);

    if (marqueeActive)
    {
        g.setColour (juce::Colour (colours::marqueeFill));
        g.fillRect (marqueeRect);
        g.setColour (juce::Colour (colours::marqueeOutline));
        g.drawRect (marqueeRect, 1.0f);
    }
}

void EnvelopeEditor::paintWaveform (juce::Graphics& g)
{
    // Drawn at the device's resolution, so that at 100 % the cached pixels land one to one.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt ((float) getWidth() * scale);
    const int height = juce::roundToInt ((float) getHeight() * scale);
    if (width <= 0 || height <= 0)
        return;

    // The image is redrawn after an invalidation or when the scale or the size changes; at the
    // same size the old image is cleared and reused.
    if (! waveformImageValid || scale != waveformImageScale || waveformImage.getWidth() != width ||
        waveformImage.getHeight() != height)
    {
        if (waveformImage.getWidth() == width && waveformImage.getHeight() == height)
            waveformImage.clear (waveformImage.getBounds());
        else
            waveformImage = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

        // Opaque, in short pieces: a piece's edge table stays small, and where pieces meet the
        // opaque strokes merge as one. The whole outline gets its translucency at the blit.
        juce::Graphics imageGraphics (waveformImage);
        imageGraphics.addTransform (juce::AffineTransform::scale (scale));
        // Drawn without alpha so that overlapping strokes do not darken where pieces meet.
        imageGraphics.setColour (juce::Colour (colours::waveform).withAlpha (1.0f));
        const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        juce::Path piece;
        int vertices = 0;
        for (juce::Path::Iterator i (waveformPath); i.next();)
        {
            if (i.elementType == juce::Path::Iterator::startNewSubPath || vertices == 0)
                piece.startNewSubPath (i.x1, i.y1);
            else
                piece.lineTo (i.x1, i.y1);
            if (++vertices == waveformPieceVertices)
            {
                imageGraphics.strokePath (piece, stroke);
                piece.clear();
                // The next piece starts at this piece's last vertex, so the stroke continues
                // without a gap.
                piece.startNewSubPath (i.x1, i.y1);
                vertices = 1;
            }
        }
        // A leftover of a single vertex has no line to stroke.
        if (vertices > 1)
            imageGraphics.strokePath (piece, stroke);
        waveformImageScale = scale;
        waveformImageValid = true;
    }

    g.setOpacity (juce::Colour (colours::waveform).getFloatAlpha());
    // Scaled back from device pixels to the component's coordinates.
    g.drawImageTransformed (waveformImage, juce::AffineTransform::scale (1.0f / scale));
    g.setOpacity (1.0f);
}

void EnvelopeEditor::paintTimeGrid (juce::Graphics& g, float lengthMs) const
{
    const int lineHeight = (int) getPlotHeight();
    const float labelTop = (float) (int) (plotTop + getPlotHeight()) + 5.0f;
    for (const auto& line : makeTimeGrid (viewStart, viewEnd, lengthMs))
    {
        // Grid positions are in milliseconds; dividing by the length gives kick time. Each label
        // is 56 px wide and centred on its line.
        const int x = juce::roundToInt (timeToX ((float) (line.position / (double) lengthMs)));
        g.setColour (juce::Colour (colours::gridLine));
        g.fillRect (x, (int) plotTop, 1, lineHeight);
        g.setColour (juce::Colour (colours::gridLabel));
        g.drawText (line.label, juce::Rectangle<float> ((float) x - 28.0f, labelTop, 56.0f, 12.0f),
                    juce::Justification::centred, true);
    }
}

void EnvelopeEditor::paintZoomControls (juce::Graphics& g) const
{
    const float plotRight = plotLeft + getPlotWidth();
    g.setFont (makeUiFont (9.5f, juce::Font::plain));
    g.setColour (juce::Colour (editorColours::dimText));
    // The zoom readout sits right-aligned against the top of the plot's right edge.
    g.drawText (makeZoomReadout (getSpan()),
                juce::Rectangle<float> ((float) (int) plotRight - 360.0f, 1.0f, 360.0f, 12.0f),
                juce::Justification::centredRight, true);

    g.setColour (juce::Colour (colours::scrollTrack));
    g.fillRoundedRectangle (getTrackBounds(), 2.5f);
    // The thumb is drawn in light text while it is being dragged.
    g.setColour (juce::Colour (draggingThumb ? editorColours::lightText : colours::thumb));
    g.fillRoundedRectangle (getThumbBounds(), 2.5f);
}

void EnvelopeEditor::paintValueGrid (juce::Graphics& g, float pitchFactor) const
{
    const int lineWidth = (int) getPlotWidth();
    for (const auto& line : makeValueGrid (envelopeIndex == 0))
    {
        const int y = juce::roundToInt (valueToY ((float) line.position, pitchFactor));
        g.setColour (juce::Colour (colours::gridLine));
        g.fillRect ((int) plotLeft, y, lineWidth, 1);
        g.setColour (juce::Colour (colours::gridLabel));
        // Value labels are right-aligned in the 46 px to the left of the plot, centred on their
        // lines.
        g.drawText (line.label, juce::Rectangle<float> (0.0f, (float) y - 6.0f, 46.0f, 12.0f),
                    juce::Justification::centredRight, true);
    }
}

void EnvelopeEditor::paintHandles (juce::Graphics& g, float pitchFactor) const
{
    const auto& points = getCurrentCurve().points;
    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        if (points[(size_t) i + 1].t > lastDrawnTime)
            continue;
        const auto at = getHandlePosition (i, pitchFactor);
        // A hovered or dragged handle is drawn light.
        const bool hot = i == hoverHandle || i == dragHandle;
        g.setColour (juce::Colour (hot ? editorColours::lightText : colours::handle));
        g.fillEllipse (at.x - 2.5f, at.y - 2.5f, 5.0f, 5.0f);
    }
}

// Locked points are squares, with a vertical marker when no more than six points are locked; the
// others are circles. A selected, hovered or dragged point gets a filled centre.
void EnvelopeEditor::paintPoints (juce::Graphics& g, float pitchFactor, float lengthMs) const
{
    using namespace editorColours;
    const auto& points = getCurrentCurve().points;
    const auto lockedCount = std::count_if (points.begin(), points.end(), [] (const auto& p) { return p.lock; });
    const int markerHeight = (int) getPlotHeight();

    for (int k = 0; k < (int) points.size(); ++k)
    {
        const auto& point = points[(size_t) k];
        if (point.t > lastDrawnTime || point.t < viewStart - viewTolerance || point.t > viewEnd + viewTolerance)
            continue;

        const float x = timeToX (point.t);
        const float y = valueToY (point.v, pitchFactor);
        const bool hot = k == hoverPoint || k == dragPoint;
        const bool marked = hot || selection.count (k) > 0;
        const juce::Colour outlineColour (marked ? lightText : accent);

        if (point.lock)
        {
            if (lockedCount <= maxLockMarkers)
            {
                g.setColour (juce::Colour (colours::lockMarker));
                g.fillRect ((int) x, (int) plotTop, 1, markerHeight);
            }
            g.setColour (juce::Colour (sunkenFill));
            g.fillRect (x - 5.5f, y - 5.5f, 11.0f, 11.0f);
            g.setColour (outlineColour);
            g.drawRect (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.6f);
            if (marked)
                g.fillRect (x - 2.5f, y - 2.5f, 5.0f, 5.0f);
        }
        else
        {
            g.setColour (juce::Colour (sunkenFill));
            g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
            g.setColour (outlineColour);
            g.drawEllipse (x - 4.5f, y - 4.5f, 9.0f, 9.0f, 1.6f);
            if (marked)
                g.fillEllipse (x - 2.5f, y - 2.5f, 5.0f, 5.0f);
        }

        // At once, so that later points may cover it.
        if (hot)
            paintPointInfo (g, point, { x, y }, pitchFactor, lengthMs);
    }
}

void EnvelopeEditor::paintPointInfo (juce::Graphics& g, const CurvePoint& point, juce::Point<float> at,
                                     float pitchFactor, float lengthMs) const
{
    const auto text = makePointInfoText (point, envelopeIndex == 0, pitchFactor, lengthMs);
    const auto font = makeUiFont (11.0f, juce::Font::plain);
    const float width = font.getStringWidthFloat (text) + 12.0f;
    const float plotRight = plotLeft + getPlotWidth();
    // The box sits 12 px right of the point and 24 px above it, pulled left to end at the plot's
    // right edge and down to stay below plotTop.
    const juce::Rectangle<float> box (std::min (plotRight - width, at.x + 12.0f), std::max (at.y - 24.0f, plotTop),
                                      width, 16.0f);

    g.setColour (juce::Colour (editorColours::raisedFill));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (editorColours::lightText));
    g.setFont (font);
    g.drawText (
        text,
        juce::Rectangle<float> ((float) (int) box.getX() + 6.0f, (float) (int) box.getY(), (float) (int) width, 16.0f),
        juce::Justification::centredLeft, true);
}
