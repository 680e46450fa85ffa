#pragma once

#include "BoomwrightProcessor.h"
#include "EnvelopeEditor.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace editorTestSupport
{
// The envelope editor with its point menu caught instead of shown: the test reads the menu and
// delivers a result through the caught callback.
class MenuCatchingEnvelopeEditor : public EnvelopeEditor
{
public:
    using EnvelopeEditor::EnvelopeEditor;

    struct CaughtMenu
    {
        juce::PopupMenu menu;
        juce::Rectangle<int> target; // screen area
        std::function<void (int)> onResult;
    };
    std::vector<CaughtMenu> caughtMenus;

protected:
    void launchPointMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                          std::function<void (int)> onResult) override
    {
        caughtMenus.push_back ({ std::move (menu), options.getTargetScreenArea(), std::move (onResult) });
    }
};

// An envelope editor at its size in the window (952 x 300: plot (52, 14, 884, 264)) on a fresh
// processor.
class EnvelopeEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { editor.setSize (952, 300); }

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Publishes the default curves with one of them replaced, and shows that one.
    void showCurve (int index, const EnvelopeCurve& curve)
    {
        EnvelopeSet set;
        EnvelopeCurve* curves[] = { &set.pitch, &set.amp, &set.clickAmp, &set.dist, &set.harm };
        *curves[index] = curve;
        processor.publishEnvelopes (std::move (set));
        editor.setEnvelopeIndex (index);
    }

    static EnvelopeCurve plainCurve (std::vector<CurvePoint> points)
    {
        EnvelopeCurve curve;
        curve.linear = 1;
        curve.points = std::move (points);
        return curve;
    }

    static EnvelopeCurve pitchCurve (std::vector<CurvePoint> points)
    {
        EnvelopeCurve curve;
        curve.linear = 0;
        curve.points = std::move (points);
        return curve;
    }

    // A pitch curve that is hz at every time.
    static EnvelopeCurve pitchCurveOf (float hz) { return pitchCurve ({ { 0.0f, hz }, { 1.0f, hz } }); }

    // Simulated mouse events, delivered straight to the component (no window needed).
    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    static constexpr auto shift = juce::ModifierKeys::shiftModifier;
    static constexpr auto ctrl = juce::ModifierKeys::commandModifier;
    static constexpr auto alt = juce::ModifierKeys::altModifier;

    juce::MouseEvent mouseEvent (juce::Point<float> at, int modifiers = left, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (modifiers),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, now, at, now, clicks, false);
    }

    void press (juce::Point<float> at, int modifiers = left) { editor.mouseDown (mouseEvent (at, modifiers)); }
    void dragTo (juce::Point<float> at, int modifiers = left) { editor.mouseDrag (mouseEvent (at, modifiers)); }
    void release (juce::Point<float> at, int modifiers = left) { editor.mouseUp (mouseEvent (at, modifiers)); }

    // Press, one drag step, release.
    void drag (juce::Point<float> from, juce::Point<float> to, int modifiers = left)
    {
        press (from, modifiers);
        dragTo (to, modifiers);
        release (to, modifiers);
    }

    // Both presses reach mouseDown and mouseUp first, as the framework delivers them.
    void doubleClick (juce::Point<float> at, int modifiers = left)
    {
        press (at, modifiers);
        release (at, modifiers);
        press (at, modifiers);
        release (at, modifiers);
        editor.mouseDoubleClick (mouseEvent (at, modifiers, 2));
    }

    void wheel (juce::Point<float> at, float deltaX, float deltaY, int modifiers = 0)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        editor.mouseWheelMove (mouseEvent (at, modifiers), details);
    }

    // Where point i of the shown curve is drawn.
    juce::Point<float> pointPosition (int i) const
    {
        const auto& p = editor.getCurrentCurve().points[(size_t) i];
        return { editor.timeToX (p.t), editor.valueToY (p.v) };
    }

    std::shared_ptr<const EnvelopeSet> published() { return processor.publishedEnvelopes.getEnvelopeSnapshot(); }

    BoomwrightProcessor processor;
    MenuCatchingEnvelopeEditor editor { processor };
};
} // namespace editorTestSupport
