#include "BoomwrightProcessor.h"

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

    p.length = read ("length", p.length);
    p.pitchOffset = read ("pitchOffset", p.pitchOffset);
    p.keytrack = read ("keytrack", 0.0f) > 0.5f;
    p.velocity = read ("velocity", p.velocity);
    p.oscH2 = read ("oscH2", p.oscH2);
    p.oscH3 = read ("oscH3", p.oscH3);
    p.oscH4 = read ("oscH4", p.oscH4);
    p.oscDrive = read ("oscDrive", p.oscDrive);
    p.oscGain = read ("oscGain", p.oscGain);
    p.oscPhase = read ("oscPhase", p.oscPhase);
    p.oscOn = read ("oscOn", 1.0f) > 0.5f;
    p.clickOn = read ("clickOn", 1.0f) > 0.5f;
    p.clickGain = read ("clickGain", p.clickGain);
    p.clickPitch = read ("clickPitch", p.clickPitch);
    p.clickStart = read ("clickStart", p.clickStart);
    p.clickLength = read ("clickLength", p.clickLength);
    p.clickHP = read ("clickHP", p.clickHP);
    p.clickLP = read ("clickLP", p.clickLP);
    p.distType = (int) read ("distType", 0.0f);
    p.distAmt = read ("distAmt", p.distAmt);
    p.distGain = read ("distGain", p.distGain);
    p.distHP = read ("distHP", p.distHP);
    p.distLP = read ("distLP", p.distLP);
    p.eqShape = read ("eqShape", 0.0f) / 10.0f;
    p.outGain = read ("outGain", p.outGain);

    // Crossed or equal click edges would shut the click out entirely: open the band instead.
    if (p.clickLP <= p.clickHP)
    {
        p.clickHP = 20.0f;
        p.clickLP = 20000.0f;
    }

    return p;
}

void BoomwrightProcessor::setParameterNotifyingHost (const char* parameterID, float plainValue)
{
    auto* parameter = parameterTree.getParameter (parameterID);
    jassert (parameter != nullptr);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
}
