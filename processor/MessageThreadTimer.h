#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs a function on the message thread at a fixed interval, from start until stop or destruction.
// For the work the audio thread leaves to the message thread. Message thread only.
class MessageThreadTimer : private juce::Timer
{
public:
    explicit MessageThreadTimer (std::function<void()> callback);
    ~MessageThreadTimer() override;

    void start (int intervalMilliseconds);
    void stop();

private:
    void timerCallback() override;

    std::function<void()> onTick;
};
