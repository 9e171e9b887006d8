#include "core/ParameterIds.h"
#include "presets/PresetTestFixture.h"

#include <cstring>

namespace
{
namespace id = ParameterIds;

struct CompareSlots : PresetTestFixture
{
    RavlokCompareSlots& slots() { return processor->getCompareSlots(); }
    RavlokEditHistory& history() { return processor->getEditHistory(); }

    /** Every parameter's stored value and normalised value, as raw bits. */
    std::vector<juce::uint32> bits()
    {
        std::vector<juce::uint32> result;
        for (auto* p : processor->getParameters())
        {
            const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (*p);
            for (auto v : { p->getValue(), tree().getRawParameterValue (ranged.getParameterID())->load() })
            {
                juce::uint32 b;
                std::memcpy (&b, &v, sizeof (b));
                result.push_back (b);
            }
        }
        return result;
    }

    /** Moves every parameter to a legal value of its own, seeded, as the editor's controls would. */
    void setEveryParameter (int seed)
    {
        juce::Random random (seed);
        for (auto* p : processor->getParameters())
        {
            auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
            const auto range = ranged.getNormalisableRange();
            const auto v = range.snapToLegalValue (range.convertFrom0to1 (random.nextFloat()));
            p->beginChangeGesture();
            p->setValueNotifyingHost (ranged.convertTo0to1 (v));
            p->endChangeGesture();
        }
    }
};
} // namespace

TEST_F (CompareSlots, AToBToARestoresEveryValueBitForBit)
{
    for (int seed : { 1, 2, 3, 4, 5 })
    {
        setEveryParameter (seed);
        const auto a = bits();

        slots().switchSlot();
        EXPECT_EQ (slots().getActiveSlot(), RavlokCompareSlots::slotB);
        if (seed == 1)
        {
            EXPECT_EQ (bits(), a) << "a first switch starts B as a copy of A";
        }

        setEveryParameter (seed + 100);
        const auto b = bits();
        ASSERT_NE (a, b);

        slots().switchSlot();
        EXPECT_EQ (slots().getActiveSlot(), RavlokCompareSlots::slotA);
        EXPECT_EQ (bits(), a) << "seed " << seed;

        slots().switchSlot();
        EXPECT_EQ (bits(), b) << "seed " << seed;
        slots().switchSlot();
    }
}

TEST_F (CompareSlots, ASwitchIsOneStepThatUndoesBackToTheOtherSlot)
{
    setValue (id::paramHeat, 30.0f);
    slots().switchSlot();
    setValue (id::paramHeat, 70.0f);
    history().clear();

    slots().switchSlot();
    EXPECT_EQ (value (id::paramHeat), 30.0f);
    ASSERT_EQ (history().getNumUndoSteps(), 1);
    EXPECT_EQ (history().getUndoName(), "A/B switch");

    history().undo();
    EXPECT_EQ (slots().getActiveSlot(), RavlokCompareSlots::slotB);
    EXPECT_EQ (value (id::paramHeat), 70.0f);

    history().redo();
    EXPECT_EQ (slots().getActiveSlot(), RavlokCompareSlots::slotA);
    EXPECT_EQ (value (id::paramHeat), 30.0f);

    // Nothing was lost on the way: B still holds its own value.
    slots().switchSlot();
    EXPECT_EQ (value (id::paramHeat), 70.0f);
}

TEST_F (CompareSlots, CopiesGoIntoTheStoredSlotOrTheParameters)
{
    setValue (id::paramPunch, 40.0f);
    slots().switchSlot(); // B starts as A
    setValue (id::paramPunch, 80.0f);

    // On B, copying A to B sets the parameters: one step, undone like an edit.
    slots().copy (RavlokCompareSlots::slotA, RavlokCompareSlots::slotB);
    EXPECT_EQ (value (id::paramPunch), 40.0f);
    EXPECT_EQ (history().getUndoName(), "Copy A to B");
    history().undo();
    EXPECT_EQ (value (id::paramPunch), 80.0f);

    // On B, copying B to A fills the stored A; undo puts the old A back.
    slots().copy (RavlokCompareSlots::slotB, RavlokCompareSlots::slotA);
    EXPECT_EQ (value (id::paramPunch), 80.0f);
    EXPECT_EQ (history().getUndoName(), "Copy B to A");
    slots().switchSlot();
    EXPECT_EQ (value (id::paramPunch), 80.0f);

    slots().switchSlot();
    history().undo(); // the switch to A and back
    history().undo();
    history().undo(); // the copy
    ASSERT_EQ (slots().getActiveSlot(), RavlokCompareSlots::slotB);
    slots().switchSlot();
    EXPECT_EQ (value (id::paramPunch), 40.0f);
}

TEST_F (CompareSlots, CopyingFromASlotNeverFilledDoesNothing)
{
    setValue (id::paramPunch, 40.0f);
    slots().copy (RavlokCompareSlots::slotB, RavlokCompareSlots::slotA);
    EXPECT_EQ (value (id::paramPunch), 40.0f);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (CompareSlots, TheHostSavesTheActiveSlotAndNothingOfTheOther)
{
    auto stateWith = [] (TorvanisRavlokAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())->toString();
    };

    setValue (id::paramHeat, 30.0f);
    slots().switchSlot();
    setValue (id::paramHeat, 70.0f);
    processor->getPresetManager().setChanged (true);

    // A second instance at the same values, never compared, saves the same document.
    TorvanisRavlokAudioProcessor plain;
    auto* heat = plain.getParameterTree().getParameter (id::paramHeat);
    heat->setValueNotifyingHost (heat->convertTo0to1 (70.0f));
    plain.getPresetManager().setChanged (true);
    EXPECT_EQ (stateWith (*processor), stateWith (plain));
}
