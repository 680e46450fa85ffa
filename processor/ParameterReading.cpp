#include "BoomwrightProcessor.h"

float BoomwrightProcessor::readRawParameter (const char* parameterID) const
{
    auto* value = parameterTree.getRawParameterValue (parameterID);
    jassert (value != nullptr);
    return value != nullptr ? value->load() : 0.0f;
}

KickParams BoomwrightProcessor::getKickParams() const
{
    KickParams p;
    p.length = readRawParameter ("length");
    p.pitchOffset = readRawParameter ("pitchOffset");
    p.keytrack = readRawParameter ("keytrack") > 0.5f;
    p.velocity = readRawParameter ("velocity");
    p.oscH2 = readRawParameter ("oscH2");
    p.oscH3 = readRawParameter ("oscH3");
    p.oscH4 = readRawParameter ("oscH4");
    p.oscDrive = readRawParameter ("oscDrive");
    p.oscGain = readRawParameter ("oscGain");
    p.oscPhase = readRawParameter ("oscPhase");
    p.oscOn = readRawParameter ("oscOn") > 0.5f;
    p.clickOn = readRawParameter ("clickOn") > 0.5f;
    p.clickGain = readRawParameter ("clickGain");
    p.clickPitch = readRawParameter ("clickPitch");
    p.clickStart = readRawParameter ("clickStart");
    p.clickLength = readRawParameter ("clickLength");
    p.clickHP = readRawParameter ("clickHP");
    p.clickLP = readRawParameter ("clickLP");
    p.distType = (int) readRawParameter ("distType");
    p.distAmt = readRawParameter ("distAmt");
    p.distGain = readRawParameter ("distGain");
    p.distHP = readRawParameter ("distHP");
    p.distLP = readRawParameter ("distLP");
    p.eqShape = readRawParameter ("eqShape") / 10.0f;
    p.outGain = readRawParameter ("outGain");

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
