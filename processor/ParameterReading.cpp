#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <cmath>

float BoomwrightProcessor::readRawParameter (const char* parameterID) const
{
    auto* value = parameterTree.getRawParameterValue (parameterID);
    jassert (value != nullptr);
    return value != nullptr ? value->load() : 0.0f;
}

KickParams BoomwrightProcessor::getKickParams() const
{
    KickParams p;

    // The framework's range clamp lets a NaN from a host through; such a value plays as the
    // parameter's default instead of turning the whole output into NaN.
    auto read = [this] (const char* id, float fallback)
    {
        const float v = readRawParameter (id);
        return std::isfinite (v) ? v : fallback;
    };

    p.length = read (ParameterIDs::length, p.length);
    p.pitchOffset = read (ParameterIDs::pitchOffset, p.pitchOffset);
    p.keytrack = read (ParameterIDs::keytrack, 0.0f) > 0.5f;
    p.velocity = read (ParameterIDs::velocity, p.velocity);
    p.oscH2 = read (ParameterIDs::oscH2, p.oscH2);
    p.oscH3 = read (ParameterIDs::oscH3, p.oscH3);
    p.oscH4 = read (ParameterIDs::oscH4, p.oscH4);
    p.oscDrive = read (ParameterIDs::oscDrive, p.oscDrive);
    p.oscGain = read (ParameterIDs::oscGain, p.oscGain);
    p.oscPhase = read (ParameterIDs::oscPhase, p.oscPhase);
    p.oscOn = read (ParameterIDs::oscOn, 1.0f) > 0.5f;
    p.clickOn = read (ParameterIDs::clickOn, 1.0f) > 0.5f;
    p.clickGain = read (ParameterIDs::clickGain, p.clickGain);
    p.clickPitch = read (ParameterIDs::clickPitch, p.clickPitch);
    p.clickStart = read (ParameterIDs::clickStart, p.clickStart);
    p.clickLength = read (ParameterIDs::clickLength, p.clickLength);
    p.clickHP = read (ParameterIDs::clickHP, p.clickHP);
    p.clickLP = read (ParameterIDs::clickLP, p.clickLP);
    p.distType = (int) read (ParameterIDs::distType, 0.0f);
    p.distAmt = read (ParameterIDs::distAmt, p.distAmt);
    p.distGain = read (ParameterIDs::distGain, p.distGain);
    p.distHP = read (ParameterIDs::distHP, p.distHP);
    p.distLP = read (ParameterIDs::distLP, p.distLP);
    p.eqShape = read (ParameterIDs::eqShape, 0.0f) / 10.0f;
    p.outGain = read (ParameterIDs::outGain, p.outGain);

    // Crossed or equal click edges would shut the click out entirely: open the band instead.
    if (p.clickLP <= p.clickHP)
    {
        p.clickHP = 20.0f;
        p.clickLP = 20000.0f;
    }

    return p;
}

void BoomwrightProcessor::setParameterPlain (const juce::String& parameterID, float plainValue)
{
    auto* parameter = parameterTree.getParameter (parameterID);
    if (parameter == nullptr)
        return;

    // A NaN or infinity would pass the range's clamp and reach the host as the parameter's value.
    if (! std::isfinite (plainValue))
        return;

    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
}
