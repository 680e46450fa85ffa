/*
 * Reads the processor's parameters for the audio engine and writes them from the message thread.
 * lookUpKickParameterValues resolves every engine parameter's atomic value once into a
 * KickParameterValues table. getKickParams then reads that cached table, here kickParameterValues,
 * on each call and builds a KickParams from it. It dereferences the cached pointers without
 * checking them, so the table must be filled before the first read. setParameterPlain takes the
 * message-thread work lock and sends the host a clamped, normalised value.
 */
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <cmath>

// An unknown ID stops a debug build at the assertion; a release build reads it as 0.
float BoomwrightProcessor::readRawParameter (const char* parameterID) const
{
    auto* value = parameterTree.getRawParameterValue (parameterID);
    jassert (value != nullptr);
    return value != nullptr ? value->load() : 0.0f;
}

BoomwrightProcessor::KickParameterValues
BoomwrightProcessor::lookUpKickParameterValues (juce::AudioProcessorValueTreeState& tree)
{
    // In a release build an unknown ID leaves a null pointer in the table, which getKickParams
    // would later dereference.
    auto find = [&tree] (const char* id)
    {
        auto* value = tree.getRawParameterValue (id);
        jassert (value != nullptr);
        return value;
    };

    KickParameterValues v;
    v.length = find (ParameterIDs::length);
    v.pitchOffset = find (ParameterIDs::pitchOffset);
    v.keytrack = find (ParameterIDs::keytrack);
    v.velocity = find (ParameterIDs::velocity);
    v.oscH2 = find (ParameterIDs::oscH2);
    v.oscH3 = find (ParameterIDs::oscH3);
    v.oscH4 = find (ParameterIDs::oscH4);
    v.oscDrive = find (ParameterIDs::oscDrive);
    v.oscGain = find (ParameterIDs::oscGain);
    v.oscPhase = find (ParameterIDs::oscPhase);
    v.oscOn = find (ParameterIDs::oscOn);
    v.clickOn = find (ParameterIDs::clickOn);
    v.clickGain = find (ParameterIDs::clickGain);
    v.clickPitch = find (ParameterIDs::clickPitch);
    v.clickStart = find (ParameterIDs::clickStart);
    v.clickLength = find (ParameterIDs::clickLength);
    v.clickHP = find (ParameterIDs::clickHP);
    v.clickLP = find (ParameterIDs::clickLP);
    v.distType = find (ParameterIDs::distType);
    v.distAmt = find (ParameterIDs::distAmt);
    v.distGain = find (ParameterIDs::distGain);
    v.distHP = find (ParameterIDs::distHP);
    v.distLP = find (ParameterIDs::distLP);
    v.eqShape = find (ParameterIDs::eqShape);
    v.outGain = find (ParameterIDs::outGain);
    return v;
}

KickParams BoomwrightProcessor::getKickParams() const
{
    // A freshly built KickParams supplies the defaults: each field is passed as its own fallback
    // before it is overwritten.
    KickParams p;
    const auto& v = kickParameterValues;

    // The framework's range clamp lets a NaN from a host through; such a value plays as the
    // parameter's default instead of turning the whole output into NaN.
    auto read = [] (const std::atomic<float>* value, float fallback)
    {
        const float x = value->load();
        return std::isfinite (x) ? x : fallback;
    };

    p.length = read (v.length, p.length);
    p.pitchOffset = read (v.pitchOffset, p.pitchOffset);
    // A switch is on above 0.5; a non-finite keytrack reads as off, while non-finite oscOn and
    // clickOn read as on.
    p.keytrack = read (v.keytrack, 0.0f) > 0.5f;
    p.velocity = read (v.velocity, p.velocity);
    p.oscH2 = read (v.oscH2, p.oscH2);
    p.oscH3 = read (v.oscH3, p.oscH3);
    p.oscH4 = read (v.oscH4, p.oscH4);
    p.oscDrive = read (v.oscDrive, p.oscDrive);
    p.oscGain = read (v.oscGain, p.oscGain);
    p.oscPhase = read (v.oscPhase, p.oscPhase);
    p.oscOn = read (v.oscOn, 1.0f) > 0.5f;
    p.clickOn = read (v.clickOn, 1.0f) > 0.5f;
    p.clickGain = read (v.clickGain, p.clickGain);
    p.clickPitch = read (v.clickPitch, p.clickPitch);
    p.clickStart = read (v.clickStart, p.clickStart);
    p.clickLength = read (v.clickLength, p.clickLength);
    p.clickHP = read (v.clickHP, p.clickHP);
    p.clickLP = read (v.clickLP, p.clickLP);
    // The cast truncates toward zero, so a stored 2.7 selects type 2.
    p.distType = (int) read (v.distType, 0.0f);
    p.distAmt = read (v.distAmt, p.distAmt);
    p.distGain = read (v.distGain, p.distGain);
    p.distHP = read (v.distHP, p.distHP);
    p.distLP = read (v.distLP, p.distLP);
    // A stored 5 reaches the engine as 0.5.
    p.eqShape = read (v.eqShape, 0.0f) / 10.0f;
    p.outGain = read (v.outGain, p.outGain);

    // Crossed or equal click edges would shut the click out entirely: open the band instead.
    if (p.clickLP <= p.clickHP)
    {
        // With HP at 5000 and LP at 3000, the band becomes 20 to 20000 Hz.
        p.clickHP = 20.0f;
        p.clickLP = 20000.0f;
    }

    return p;
}

void BoomwrightProcessor::setParameterPlain (const juce::String& parameterID, float plainValue)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    auto* parameter = parameterTree.getParameter (parameterID);
    if (parameter == nullptr)
        return;

    // A NaN or infinity would pass the range's clamp and reach the host as the parameter's value.
    if (! std::isfinite (plainValue))
        return;

    const auto& range = parameter->getNormalisableRange();
    // snapToLegalValue clamps to the range and its step first, so a value past the end is sent as
    // 1.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
}
