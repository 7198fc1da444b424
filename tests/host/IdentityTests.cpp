// What a host sees of the module before any audio: identity, buses, programs.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

TEST (HostIdentity, ScanReportsNameVendorVersionCategoryAndChannels)
{
    // The description comes from scanning the module alone, before any instance is created.
    const auto d = host::describe();

    EXPECT_EQ (d.name, "Quorvel");
    EXPECT_EQ (d.descriptiveName, "Quorvel");
    EXPECT_EQ (d.manufacturerName, "Vexo");
    EXPECT_EQ (d.version, "1.13");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (HostIdentity, InstanceAnswersAsAPlainStereoEffect)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Quorvel");
    // One bus each way, and both report stereo, so the totals below are two channels in and two
    // out.
    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_FALSE (plugin->isMidiEffect());

    // The tail length is read while prepared, as a host would during playback; zero means output
    // ends with the input.
    plugin->prepareToPlay (44100.0, 512);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    plugin->releaseResources();
}

TEST (HostIdentity, OnlyMonoToMonoAndStereoToStereoAreAccepted)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* what;
        Set in, out;
        bool accepted;
    };

    // Each case pairs one input bus with one output bus. Only matching mono or stereo pairs pass;
    // matching sets with more channels, such as LCR, 5.1 and quad, are refused as well.
    const Case cases[] = {
        { "mono / mono", Set::mono(), Set::mono(), true },
        { "stereo / stereo", Set::stereo(), Set::stereo(), true },
        { "mono / stereo", Set::mono(), Set::stereo(), false },
        { "stereo / mono", Set::stereo(), Set::mono(), false },
        { "LCR / LCR", Set::createLCR(), Set::createLCR(), false },
        { "5.1 / 5.1", Set::create5point1(), Set::create5point1(), false },
        { "quad / quad", Set::quadraphonic(), Set::quadraphonic(), false },
    };

    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // These checks only ask; the layout is changed below through setBusesLayout.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }

    // A refused layout leaves the current one in place.
    juce::AudioProcessor::BusesLayout monoStereo;
    monoStereo.inputBuses.add (Set::mono());
    monoStereo.outputBuses.add (Set::stereo());
    // Mono in with stereo out is refused, and the two checks after it show the stereo layout still
    // in place.
    EXPECT_FALSE (plugin->setBusesLayout (monoStereo));
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), Set::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), Set::stereo());

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (Set::mono());
    mono.outputBuses.add (Set::mono());
    // Mono to mono is both accepted and applied, so the channel totals drop from 2 to 1.
    EXPECT_TRUE (plugin->setBusesLayout (mono));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);
}

TEST (HostIdentity, OneUnnamedProgramInTheComponentsProgramList)
{
    // JUCE's hosting only lists programs behind a program-change parameter, which
    // a one-program plug-in does not get; so ask the component's unit information
    // directly, as a VST3 host does.
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    // The visitor reaches the VST3 component behind JUCE's instance; visitVST3Client runs only for
    // a VST3 client, so a null pointer afterwards means none was found.
    struct Visitor : juce::ExtensionsVisitor
    {
        // Borrowed from the client; the test never releases it.
        Steinberg::Vst::IComponent* component = nullptr;
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
    } visitor;
    plugin->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // A successful queryInterface hands back a reference, which the release further down gives
    // back.
    ASSERT_EQ (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultTrue);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    // Seeding the first character means the check below passes only if the plug-in wrote an empty
    // name, not merely because the buffer started zeroed.
    name[0] = 'x';
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultTrue);
    EXPECT_EQ (name[0], 0);

    // Gives back the reference taken by queryInterface above.
    units->release();

    // No program-change parameter: the host lists no program to switch between.
    EXPECT_EQ (plugin->getNumPrograms(), 0);
}
