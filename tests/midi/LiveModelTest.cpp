/*
 * Drives the live-set model of 10 groups by 6 scenes through its public calls and checks what it
 * stores, triggers, saves and loads. A trigger takes only a scene index and resolves it against
 * the selected group, so a test selects the group first; a successful trigger sets the active
 * scene and notifies listeners. Every preset path points into a temporary folder, because whether
 * a scene can be triggered depends on what exists on disk. The last test uses the model owned by a
 * whole processor, where triggering a scene also loads its preset into the parameters.
 */
#include "core/ParameterIds.h"
#include "core/QLXSafeXml.h"
#include "support/TempFolder.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Keeps every notification in arrival order as (scene, group), so a test can check how many came
// as well as what they carried.
struct RecordingListener : LiveModel::Listener
{
    std::vector<std::pair<int, int>> calls;
    void sceneSelected (int scene, int group) override { calls.emplace_back (scene, group); }
};

struct Live : ::testing::Test
{
    TempFolder folder;
    // The first argument comes back as the product attribute of saved files, and the last is the
    // extension that loadFromFile insists on.
    LiveModel model { "Torvanis Ravlok", "Torvanis", "qlxliveset" };
    RecordingListener listener;

    Live() { model.addListener (&listener); }

    // Returns the absolute path of a file that really exists, which triggerScene requires. The
    // root element alone is enough here, since no processor reads the content in the tests that
    // use it.
    juce::String existingPreset (const juce::String& name) const
    {
        return folder.write ("presets/" + name + ".torvanis", "<torvanis_ravlok/>").getFullPathName();
    }
};
} // namespace

TEST_F (Live, FreshModelWritesTenGroupsOfSixEmptyScenes)
{
    const auto file = model.getDefaultFile();
    EXPECT_TRUE (file.getFullPathName().endsWith ("/Live/Default.qlxliveset"));
    // Nothing has been loaded yet, so save() writes to the default file.
    model.save();

    const auto xml = juce::QLXSafeXml::parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "live");
    EXPECT_EQ (xml->getStringAttribute ("product"), "Torvanis Ravlok");

    const auto* groups = xml->getChildByName ("groups");
    ASSERT_NE (groups, nullptr);
    ASSERT_EQ (groups->getNumChildElements(), 10);

    // Ids must equal the position in the file, counted from zero: groups 0 to 9, and scenes 0 to 5
    // within each.
    int g = 0;

    for (const auto* group : groups->getChildIterator())
    {
        EXPECT_EQ (group->getTagName(), "group");
        EXPECT_EQ (group->getStringAttribute ("id"), juce::String (g));
        EXPECT_EQ (group->getStringAttribute ("description"), "Untitled group");
        ASSERT_EQ (group->getNumChildElements(), 6);

        int s = 0;

        for (const auto* scene : group->getChildIterator())
        {
            EXPECT_EQ (scene->getTagName(), "scene");
            EXPECT_EQ (scene->getStringAttribute ("id"), juce::String (s++));
            // Reading a missing attribute also gives an empty string, so its presence is checked
            // separately. The difference matters on loading, where an element without preset
            // empties its scene.
            EXPECT_TRUE (scene->hasAttribute ("preset"));
            EXPECT_TRUE (scene->getStringAttribute ("preset").isEmpty());
        }

        ++g;
    }
}

TEST_F (Live, TriggeringAnExistingSceneActivatesItOnceAndTellsTheListener)
{
    model.setScenePreset (0, 2, existingPreset ("Two"));
    model.triggerScene (2);

    EXPECT_EQ (model.getActiveGroup(), 0);
    EXPECT_EQ (model.getActiveScene(), 2);
    EXPECT_EQ (model.getSelectedScene(), 2);
    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0], std::make_pair (2, 0));

    // The scene is already active, so triggering it again must not notify a second time.
    model.triggerScene (2);
    EXPECT_EQ (listener.calls.size(), 1u);

    // The same scene index in another group is a different scene.
    model.setScenePreset (1, 2, existingPreset ("OneTwo"));
    // Without this step the trigger would resolve to scene 2 of group 0, which is already active,
    // and the call count would stay at 1.
    model.setSelectedGroup (1);
    model.triggerScene (2);
    ASSERT_EQ (listener.calls.size(), 2u);
    EXPECT_EQ (listener.calls[1], std::make_pair (2, 1));
}

TEST_F (Live, ScenesThatCannotBeTriggeredDoNothing)
{
    model.setScenePreset (0, 1, folder.get().getChildFile ("gone.torvanis").getFullPathName());
    // A folder exists on disk but is not a file, so existence alone must not be enough.
    model.setScenePreset (0, 3, folder.get().getFullPathName());

    // Scene 0 is empty, 1 names a missing file and 3 names a folder; -1, 6 and 100 lie outside the
    // valid range of 0 to 5.
    for (const auto scene : { 0, 1, 3, -1, 6, 100 })
        model.triggerScene (scene);

    EXPECT_TRUE (listener.calls.empty());
    EXPECT_EQ (model.getActiveScene(), -1);
    EXPECT_EQ (model.getSelectedScene(), -1);
}

TEST_F (Live, GroupNavigationClampsAndComesBackToTheActiveScene)
{
    model.setScenePreset (0, 2, existingPreset ("Two"));
    model.triggerScene (2);

    model.selectPreviousGroup();
    EXPECT_EQ (model.getSelectedGroup(), 0);
    EXPECT_EQ (model.getSelectedScene(), 2);

    // The active scene belongs to group 0, so group 1 shows no selection. The model still
    // remembers it, and going back brings scene 2 up again.
    model.selectNextGroup();
    EXPECT_EQ (model.getSelectedGroup(), 1);
    EXPECT_EQ (model.getSelectedScene(), -1);

    model.selectPreviousGroup();
    EXPECT_EQ (model.getSelectedGroup(), 0);
    EXPECT_EQ (model.getSelectedScene(), 2);

    // Fifteen steps from group 0 would reach 15; the selection has to stop at the last group, 9,
    // and not wrap round.
    for (int i = 0; i < 15; ++i)
        model.selectNextGroup();

    EXPECT_EQ (model.getSelectedGroup(), 9);
    EXPECT_TRUE (listener.calls.size() == 1u) << "navigation tells no listener";
}

TEST_F (Live, LoadingAFileSkipsOutOfRangeIdsAndKeepsWhatItDoesNotName)
{
    const auto keep = existingPreset ("Keep");
    const auto fromFile = existingPreset ("FromFile");
    // The file below has no group 5, so this preset must survive the load: loading merges into the
    // model instead of resetting it.
    model.setScenePreset (5, 5, keep);

    const auto file = folder.write ("sets/Gig.qlxliveset",
                                    "<live product=\"Torvanis Ravlok\"><groups>"
                                    "<group id=\"12\" description=\"Out of range\"><scene id=\"0\" preset=\""
                                        + fromFile + "\"/></group>"
                                                     "<group id=\"-1\" description=\"Negative\"/>"
                                                     "<group id=\"x\" description=\"Not a number\"/>"
                                                     "<group id=\"3\" description=\"Verses\">"
                                                     "<scene id=\"1\" preset=\""
                                        + fromFile + "\"/>"
                                                     "<scene id=\"6\" preset=\""
                                        + fromFile + "\"/>"
                                                     "<scene id=\"4\" preset=\"relative.torvanis\"/>"
                                                     "<scene id=\"2\"/>"
                                                     "</group></groups></live>");
    // Filled before loading so that the scene element without a preset attribute has something to
    // empty.
    model.setScenePreset (3, 2, keep);
    model.loadFromFile (file);

    EXPECT_EQ (model.getLastFile(), file.getFullPathName());
    EXPECT_EQ (model.getGroups()[3].description, "Verses");
    EXPECT_EQ (model.getScenePreset (3, 1), fromFile);
    EXPECT_EQ (model.getScenePreset (3, 2), "") << "an element without preset empties the scene";
    EXPECT_EQ (model.getScenePreset (3, 4), "") << "relative paths are not kept";
    EXPECT_EQ (model.getScenePreset (5, 5), keep);

    // Shows that bad ids are skipped, not converted. Had 12 been clamped, group 9 would be called
    // "Out of range"; had "x" been read as 0, group 0 would be called "Not a number".
    for (int g = 0; g < LiveModel::numGroups; ++g)
        EXPECT_EQ (model.getGroups()[(size_t) g].description, g == 3 ? "Verses" : "Untitled group") << g;

    // The skipped group 12 carries a preset for its scene 0, which must not end up in group 0.
    for (int s = 0; s < LiveModel::numScenesPerGroup; ++s)
        EXPECT_NE (model.getScenePreset (0, s), fromFile) << s;

    EXPECT_EQ (model.getActiveScene(), -1);
    EXPECT_TRUE (listener.calls.empty());
}

TEST_F (Live, BadFilesAreIgnored)
{
    model.setScenePreset (0, 0, existingPreset ("Held"));
    // The whole state as text, so a change to any description or preset shows up in one
    // comparison.
    const auto before = model.createTree().toXmlString();

    // Each file breaks one condition: wrong extension, wrong root element, truncated XML, no file
    // at all. The first three would rename group 0 to "x" if they were accepted.
    model.loadFromFile (folder.write ("a.xml", "<live><groups><group id=\"0\" description=\"x\"/></groups></live>"));
    model.loadFromFile (folder.write ("b.qlxliveset", "<midi><groups><group id=\"0\" description=\"x\"/></groups></midi>"));
    model.loadFromFile (folder.write ("c.qlxliveset", "<live><groups><group id=\"0\" description=\"x\""));
    model.loadFromFile (folder.get().getChildFile ("missing.qlxliveset"));

    EXPECT_EQ (model.createTree().toXmlString(), before);
}

TEST_F (Live, SaveRoundTripsAndClearScenesEmptiesEveryPreset)
{
    model.setScenePreset (7, 3, existingPreset ("Seven"));
    ASSERT_TRUE (model.saveToFile (folder.get().getChildFile ("out/Set.qlxliveset")));

    // Starts from defaults, so equal trees prove that the file carried everything that differs
    // from them.
    LiveModel other { "Torvanis Ravlok", "Torvanis", "qlxliveset" };
    other.loadFromFile (folder.get().getChildFile ("out/Set.qlxliveset"));
    EXPECT_EQ (other.createTree().toXmlString(), model.createTree().toXmlString());

    model.clearScenes();
    EXPECT_EQ (model.getScenePreset (7, 3), "");
}

TEST_F (Live, SceneSelectionLoadsOnlyValidPresetsThatAreNotCurrent)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    auto& live = processor.getLiveModel();

    // A preset captures the parameter values at the moment createPresetXml runs, so boost is set
    // before each write. The values 25, 75 and 90 in the files and 50 in the processor tell which
    // file, if any, was loaded.
    TestSignals::setParameter (tree, ParameterIds::paramBoost, 25.0f);
    const auto valid = folder.get().getChildFile ("p/Boost25.torvanis");
    ASSERT_TRUE (juce::QLXSafeXml::writeToFile (*processor.createPresetXml(), valid));
    TestSignals::setParameter (tree, ParameterIds::paramBoost, 75.0f);
    const auto wrongExtension = folder.get().getChildFile ("p/Boost75.qlxpreset");
    ASSERT_TRUE (juce::QLXSafeXml::writeToFile (*processor.createPresetXml(), wrongExtension));
    const auto foreign = folder.write ("p/Foreign.torvanis", "<other_product><PARAM id=\"paramBoost\" value=\"90\"/></other_product>");
    TestSignals::setParameter (tree, ParameterIds::paramBoost, 50.0f);

    const auto boost = [&tree]
    { return tree.getRawParameterValue (ParameterIds::paramBoost)->load(); };

    live.setScenePreset (0, 0, wrongExtension.getFullPathName());
    live.setScenePreset (0, 1, foreign.getFullPathName());
    live.setScenePreset (0, 2, valid.getFullPathName());

    // Both files exist, but one has the wrong extension and the other a foreign root element, so
    // boost stays at 50.
    live.triggerScene (0);
    live.triggerScene (1);
    EXPECT_FLOAT_EQ (boost(), 50.0f);

    live.triggerScene (2);
    EXPECT_FLOAT_EQ (boost(), 25.0f);
    EXPECT_EQ (processor.getPresetManager().getCurrentPresetPath(), valid.getFullPathName());

    // The current preset is not reloaded: unsaved changes survive.
    TestSignals::setParameter (tree, ParameterIds::paramBoost, 60.0f);
    live.setScenePreset (1, 0, valid.getFullPathName());
    live.setSelectedGroup (1);
    // The scene is new, so it becomes active, but its path equals the current preset path and
    // loading is skipped. A reload would put boost back to 25.
    live.triggerScene (0);
    EXPECT_EQ (live.getActiveGroup(), 1);
    EXPECT_FLOAT_EQ (boost(), 60.0f);
    EXPECT_TRUE (processor.getPresetManager().isChanged());
}
