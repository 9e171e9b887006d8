#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"
#include "editor/resources/RavlokImages.h"

#include <gtest/gtest.h>

// What the editors decode, and when: pictures at the size they are shown,
// shared between the editors of one process and released with the last one.

namespace
{
using Editor = TorvanisRavlokAudioProcessorEditor;

struct EditorPictures : ::testing::Test
{
    juce::TemporaryFile root;
    TorvanisRavlokAudioProcessor processor;
    juce::QLXImageLoader& loader = *juce::QLXImageLoader::getInstance();

    EditorPictures()
    {
        PluginFolders::setRootForTesting (root.getFile());
        // Whole strips other tests decoded stay in the cache for a while.
        juce::ImageCache::releaseUnusedImages();
    }

    ~EditorPictures() override
    {
        root.getFile().deleteRecursively();
        PluginFolders::setRootForTesting ({});
    }

    static juce::Image paint (Editor& editor) { return editor.createComponentSnapshot (editor.getLocalBounds()); }

    static bool wholeStripIsDecoded (const juce::String& name)
    {
        const auto bytes = RavlokImages::filmstrip (name);
        return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) bytes.data).isValid();
    }
};
} // namespace

TEST_F (EditorPictures, AnOpenEditorHoldsOnlyPicturesOfItsOwnSize)
{
    Editor editor (processor);
    paint (editor);

    ASSERT_GT (loader.getNumDisplayPictures(), 0);
    for (const auto* name : { &RavlokImages::bigKnobName, &RavlokImages::knobArcName, &RavlokImages::lavaAnimationName,
                              &RavlokImages::meterName, &RavlokImages::smallKnobName })
        EXPECT_FALSE (wholeStripIsDecoded (*name)) << *name;

    // Nothing it shows is larger than the window, and the pictures together
    // cost a few window's worth of pixels, not the strips'.
    EXPECT_LE (loader.getDisplayPicturesPixelCount(), (juce::int64) 4 * editor.getWidth() * editor.getHeight());
}

TEST_F (EditorPictures, ASecondEditorDecodesNothingAgainAndTheLastOneToCloseReleasesThePictures)
{
    auto first = std::make_unique<Editor> (processor);
    paint (*first);
    const auto decodes = loader.getNumDisplayDecodes();
    const auto pictures = loader.getNumDisplayPictures();

    auto second = std::make_unique<Editor> (processor);
    const auto image = paint (*second);
    EXPECT_EQ (loader.getNumDisplayDecodes(), decodes) << "the second editor decoded pictures again";
    EXPECT_EQ (loader.getNumDisplayPictures(), pictures);
    EXPECT_EQ (image.getWidth(), first->getWidth());

    first.reset();
    EXPECT_EQ (loader.getNumDisplayPictures(), pictures) << "the second editor still shows them";
    second.reset();
    EXPECT_EQ (loader.getNumDisplayPictures(), 0);
}

TEST_F (EditorPictures, AnotherSizeIsDecodedWhenItIsShownAndLooksTheSame)
{
    Editor editor (processor);
    const auto medium = paint (editor);
    const auto decodes = loader.getNumDisplayDecodes();

    editor.setGuiSize (3);
    EXPECT_EQ (loader.getNumDisplayDecodes(), decodes) << "nothing is decoded before the new size is painted";
    const auto large = paint (editor);
    EXPECT_GT (loader.getNumDisplayDecodes(), decodes);
    ASSERT_EQ (large.getWidth(), 1117);

    // The same panel: the large picture brought down to the medium size
    // differs from the medium one only by resampling.
    const auto resampled = large.rescaled (medium.getWidth(), medium.getHeight(), juce::Graphics::highResamplingQuality);
    double total = 0.0;
    for (int y = 0; y < medium.getHeight(); ++y)
        for (int x = 0; x < medium.getWidth(); ++x)
        {
            const auto a = medium.getPixelAt (x, y), b = resampled.getPixelAt (x, y);
            total += std::abs (a.getBrightness() - b.getBrightness());
        }
    EXPECT_LT (total / (medium.getWidth() * medium.getHeight()), 0.03);
}

TEST_F (EditorPictures, PicturesBeyondTheBudgetGoOldestFirstButNotOnesStillShown)
{
    Editor editor (processor); // registers the strips and holds the pictures
    const auto& lava = RavlokImages::lavaAnimationName;

    // Held like a picture component holds the picture it shows.
    const auto shown = loader.getFrame (lava, 0, 900, 900);
    ASSERT_TRUE (shown.isValid());

    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE (loader.getFrame (lava, i % 31, 1000 + i, 1000).isValid());
    EXPECT_LE (loader.getDisplayPicturesBytes(), juce::QLXImageLoader::displayBudgetBytes);

    const auto decodes = loader.getNumDisplayDecodes();
    EXPECT_EQ (loader.getFrame (lava, 0, 900, 900).getPixelData(), shown.getPixelData()) << "a shown picture stays";
    EXPECT_TRUE (loader.getFrame (lava, 23, 1023, 1000).isValid());
    EXPECT_EQ (loader.getNumDisplayDecodes(), decodes) << "the newest pictures stay";
    EXPECT_TRUE (loader.getFrame (lava, 0, 1000, 1000).isValid());
    EXPECT_EQ (loader.getNumDisplayDecodes(), decodes + 1) << "the oldest one went and is decoded again";
}
