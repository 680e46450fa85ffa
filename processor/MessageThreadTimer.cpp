/*
 * Hides juce::Timer behind start and stop; each tick calls the stored function, and the destructor
 * stops the timer first.
 */
#include "MessageThreadTimer.h"

MessageThreadTimer::MessageThreadTimer (std::function<void()> callback) : onTick (std::move (callback)) {}

MessageThreadTimer::~MessageThreadTimer()
{
    stopTimer();
}

void MessageThreadTimer::start (int intervalMilliseconds)
{
    startTimer (intervalMilliseconds);
}

void MessageThreadTimer::stop()
{
    stopTimer();
}

void MessageThreadTimer::timerCallback()
{
    onTick();
}
