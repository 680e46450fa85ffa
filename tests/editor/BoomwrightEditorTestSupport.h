#pragma once

#include "BoomwrightEditor.h"
#include "BoomwrightProcessor.h"
#include "EditorSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace editorTestSupport
{
// Sets an environment variable for one test; the window reads it when its hooks run.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* name, const juce::String& value) : variable (name)
    {
        setenv (name, value.toRawUTF8(), 1);
    }
    ~ScopedEnvironment() { unsetenv (variable); }

private:
    const char* variable;
};

// A fresh processor and, once openWindow runs, its window, with no window on screen. The settings
// file's name is fixed within a test process, so every test starts and ends without it.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override { removeSettings(); }

    void TearDown() override
    {
        editor.reset();
        removeSettings();
    }

    BoomwrightEditor& openWindow()
    {
        editor = std::make_unique<BoomwrightEditor> (processor);
        return *editor;
    }

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float parameterValue (const char* id) { return processor.parameterTree.getRawParameterValue (id)->load(); }

    // Notes queued by the window for the next audio block.
    int queuedNotes()
    {
        const juce::SpinLock::ScopedLockType lock (processor.guiMidiLock);
        return processor.guiMidi.getNumEvents();
    }

    static void removeSettings() { getSettingsFile().getParentDirectory().deleteRecursively(); }

    BoomwrightProcessor processor;
    std::unique_ptr<BoomwrightEditor> editor;
};
} // namespace editorTestSupport
