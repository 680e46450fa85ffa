// The interface scale: choosing it, storing it in the state and the settings file, restoring it
// when a window opens, and keeping it under a host's own display scale.

#include "BoomwrightEditorTestSupport.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

#include <optional>

using namespace editorTestSupport;

namespace
{
// Fixture for the interface scale, with helpers to read the stored scale, write the settings file
// and inspect the window's transform.
class InterfaceScale : public WindowFixture
{
protected:
    // Returns a void var when the state has no guiScale property.
    juce::var treeScale() { return processor.parameterTree.state.getProperty (StateKeys::guiScale); }

    // Creates the folder first, then writes a PropertiesFile-style XML holding only guiScale, with
    // the value inserted as raw text so that malformed numbers can be tested.
    void writeSettings (const juce::String& value)
    {
        ASSERT_TRUE (getSettingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (getSettingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"guiScale\" val=\"" + value +
                                                        "\"/></PROPERTIES>"));
    }

    // True only for a uniform scale: equal diagonal entries compared approximately, and exactly
    // zero shear and translation.
    static bool transformIsScale (const juce::AffineTransform& t, float scale)
    {
        return juce::approximatelyEqual (t.mat00, scale) && juce::approximatelyEqual (t.mat11, scale) &&
               t.mat01 == 0.0f && t.mat10 == 0.0f && t.mat02 == 0.0f && t.mat12 == 0.0f;
    }
};

// One restore scenario: an empty optional means nothing is written to the state or the file, and
// opensAt is the scale the window must open at.
struct RestoreCase
{
    const char* description;
    std::optional<juce::var> tree; // the state tree's "guiScale", as a restored state holds it
    std::optional<juce::String> file;
    float opensAt;
};

// Lets GoogleTest name each parameter by its description instead of dumping its bytes.
void PrintTo (const RestoreCase& c, std::ostream* os)
{
    *os << c.description;
}

class ScaleRestore
    : public InterfaceScale
    , public ::testing::WithParamInterface<RestoreCase>
{};
} // namespace

TEST_F (InterfaceScale, ChoosingAScaleScalesTheWindowAndStoresItInTheStateAndTheSettings)
{
    auto& window = openWindow();
    juce::Component host;
    host.addAndMakeVisible (window);

    // The chosen menu value is a percentage, stored as 1.25 in both the state and the settings.
    window.onScaleChosen (125);
    EXPECT_EQ (window.interfaceScale, 1.25f);
    EXPECT_TRUE (transformIsScale (window.getTransform(), 1.25f));
    EXPECT_EQ (window.getBoundsInParent(), juce::Rectangle<int> (0, 0, 1225, 905));
    EXPECT_EQ (window.getWidth(), 980) << "the logical size stays";
    EXPECT_EQ (window.scaleButton.getButtonText(), "125%");
    EXPECT_EQ ((double) treeScale(), 1.25);
    EXPECT_EQ (readSettingsScale(), 1.25);

    window.onScaleChosen (50);
    EXPECT_EQ (window.getBoundsInParent(), juce::Rectangle<int> (0, 0, 490, 362));
    EXPECT_EQ (window.scaleButton.getButtonText(), "50%");
    EXPECT_EQ ((double) treeScale(), 0.5);
    EXPECT_EQ (readSettingsScale(), 0.5);

    // A dismissed menu changes nothing.
    window.onScaleChosen (0);
    EXPECT_EQ (window.interfaceScale, 0.5f);
    // Detached before the host goes out of scope, since the window itself is owned by the fixture.
    host.removeChildComponent (&window);
}

// With storing off, the transform and button change, but neither the state property nor the
// settings file is created.
TEST_F (InterfaceScale, AScaleSetWithoutStoringWritesNothing)
{
    auto& window = openWindow();
    window.setInterfaceScale (0.75f, false);
    EXPECT_TRUE (transformIsScale (window.getTransform(), 0.75f));
    EXPECT_EQ (window.scaleButton.getButtonText(), "75%");
    EXPECT_TRUE (treeScale().isVoid());
    EXPECT_FALSE (getSettingsFile().exists());
}

// The first window stores 1.5 in the processor's state, and that beats the 0.75 written to the
// settings afterwards.
TEST_F (InterfaceScale, ANewWindowOnTheSameProcessorOpensAtTheStateScale)
{
    openWindow().onScaleChosen (150);
    editor.reset();
    writeSettings ("0.75");

    auto& window = openWindow();
    EXPECT_EQ (window.interfaceScale, 1.5f);
    EXPECT_EQ (window.scaleButton.getButtonText(), "150%");
}

// The host factor multiplies the user's scale (1.25 x 2 = 2.5, 0.75 x 2 = 1.5), while the button
// and the stored value keep only the user's part.
TEST_F (InterfaceScale, KeepsTheUsersScaleUnderTheHostsDisplayScale)
{
    auto& window = openWindow();
    window.onScaleChosen (125);

    // What the VST3 wrapper does right after creating the window and at every change of the host's
    // display scale.
    window.setScaleFactor (2.0f);
    EXPECT_TRUE (transformIsScale (window.getTransform(), 2.5f));
    EXPECT_EQ (window.scaleButton.getButtonText(), "125%");
    EXPECT_EQ (window.interfaceScale, 1.25f);

    window.onScaleChosen (75);
    EXPECT_TRUE (transformIsScale (window.getTransform(), 1.5f));

    window.setScaleFactor (1.0f);
    EXPECT_TRUE (transformIsScale (window.getTransform(), 0.75f));
    EXPECT_EQ ((double) treeScale(), 0.75) << "the host's factor is never stored";
}

TEST_P (ScaleRestore, OpensAtTheStateScaleElseTheSettingsElseFullSize)
{
    // The state value is set with no undo manager, as a restored state would hold it, and the
    // file's contents are captured so the test can check that opening changes nothing.
    const auto& c = GetParam();
    if (c.tree.has_value())
        processor.parameterTree.state.setProperty (StateKeys::guiScale, *c.tree, nullptr);
    if (c.file.has_value())
        writeSettings (*c.file);
    const auto fileBefore = getSettingsFile().loadFileAsString();

    auto& window = openWindow();
    EXPECT_FLOAT_EQ (window.interfaceScale, c.opensAt);
    EXPECT_TRUE (transformIsScale (window.getTransform(), c.opensAt));
    // The label is the rounded percentage, so 0.9 shows "90%".
    EXPECT_EQ (window.scaleButton.getButtonText(), juce::String (juce::roundToInt (c.opensAt * 100.0f)) + "%");

    // Restoring writes nothing back.
    EXPECT_EQ (processor.parameterTree.state.hasProperty (StateKeys::guiScale), c.tree.has_value());
    if (c.tree.has_value())
    {
        EXPECT_EQ (treeScale().toString(), c.tree->toString());
    }
    EXPECT_EQ (getSettingsFile().exists(), c.file.has_value());
    EXPECT_EQ (getSettingsFile().loadFileAsString(), fileBefore);
}

// The state wins if it holds a positive finite number, then the file, then 1.0. Values outside
// 0.5..1.5 are clamped to the nearer end, and values between the menu's steps are kept as they
// are.
INSTANTIATE_TEST_SUITE_P (
    Window, ScaleRestore,
    ::testing::Values (
        RestoreCase { "nothing stored", std::nullopt, std::nullopt, 1.0f },
        RestoreCase { "the state wins over the file", juce::var (0.75), juce::String ("1.5"), 0.75f },
        RestoreCase { "the file when the state has none", std::nullopt, juce::String ("1.25"), 1.25f },
        RestoreCase { "a zero state scale counts as none", juce::var (0.0), juce::String ("1.25"), 1.25f },
        RestoreCase { "a negative state scale counts as none", juce::var (-1.0), juce::String ("0.75"), 0.75f },
        RestoreCase { "a state scale as restored text", juce::var ("1.25"), std::nullopt, 1.25f },
        RestoreCase { "state below the range", juce::var (0.3), std::nullopt, 0.5f },
        RestoreCase { "state above the range", juce::var (2.0), std::nullopt, 1.5f },
        RestoreCase { "file below the range", std::nullopt, juce::String ("0.2"), 0.5f },
        RestoreCase { "file above the range", std::nullopt, juce::String ("3.0"), 1.5f },
        RestoreCase { "a scale between the menu's steps", std::nullopt, juce::String ("0.9"), 0.9f },
        RestoreCase { "state nan counts as none", juce::var ("nan"), juce::String ("1.25"), 1.25f },
        RestoreCase { "state inf counts as none", juce::var ("inf"), juce::String ("0.75"), 0.75f },
        RestoreCase { "state -inf counts as none", juce::var ("-inf"), std::nullopt, 1.0f },
        RestoreCase { "file nan counts as none", std::nullopt, juce::String ("nan"), 1.0f },
        RestoreCase { "file inf counts as none", std::nullopt, juce::String ("inf"), 1.0f },
        // The framework's number reader overflows a signed int on these exponents; wrapped around,
        // the second reads as 10.
        RestoreCase { "state with an overflowing exponent counts as none", juce::var ("1e9999999999"),
                      juce::String ("0.75"), 0.75f },
        RestoreCase { "state with a wrapping exponent counts as none", juce::var ("1e4294967297"), std::nullopt, 1.0f },
        RestoreCase { "file with a wrapping exponent counts as none", std::nullopt, juce::String ("1e4294967297"),
                      1.0f }));
