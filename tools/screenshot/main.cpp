// Paints the plug-in window as it looks once its first ticks have brought the controls in line
// with the parameters, without a display, and writes it as PNG or as binary PPM (the format the
// X window tests read without an image decoder).

#include "editor/UlvaneAudioProcessorEditor.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
constexpr const char* usage = R"(usage: palimora-screenshot [options] OUTPUT.png|OUTPUT.ppm
Paints the plug-in window as it looks one tick after opening.
  --defaults          start from the parameters' defaults instead of the showcase state
  --set ID=VALUE      set a parameter in its own units: a choice by index, a switch by 0 or 1,
                      a knob by its value ("mode=2", "Mix=80"); repeatable, applied in order
  --help-overlay      show the help sheet
  --wrapper FORMAT    vst (default), vst3, lv2 or standalone: the format word of the version line
  --scale FACTOR      the window size the user chose, 1 (default) to 2: the picture is that many
                      times 593 x 610, rounded up
)";

struct Setting
{
    juce::String parameterId;
    float value;
};

// The state the README shows: Level mode with its light and knob lit, the alternating trigger,
// Time Align's plate on the screen and the Mix overlay half faded in.
const std::vector<Setting> showcase {
    { "mode", 2.0f }, { "trigger type", 1.0f }, { "Time Align", 1.0f }, { "Mix", 80.0f }, { "Trigger level", -20.0f }
};

struct Options
{
    juce::File output;
    std::vector<Setting> settings = showcase;
    bool helpShown = false;
    juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST;
    float scale = 1.0f;
};

int failUsage (const juce::String& message)
{
    std::cerr << "palimora-screenshot: " << message << "\n" << usage;
    return 2;
}

std::optional<juce::AudioProcessor::WrapperType> wrapperNamed (const juce::String& name)
{
    if (name == "vst")
        return juce::AudioProcessor::wrapperType_VST;
    if (name == "vst3")
        return juce::AudioProcessor::wrapperType_VST3;
    if (name == "lv2")
        return juce::AudioProcessor::wrapperType_LV2;
    if (name == "standalone")
        return juce::AudioProcessor::wrapperType_Standalone;
    return std::nullopt;
}

std::optional<Setting> settingFrom (const juce::String& text)
{
    const auto id = text.upToFirstOccurrenceOf ("=", false, false);
    const auto value = text.fromFirstOccurrenceOf ("=", false, false).trim();

    if (id.isEmpty() || ! text.contains ("=") || ! value.containsOnly ("-+.0123456789") || value.isEmpty())
        return std::nullopt;

    return Setting { id, value.getFloatValue() };
}

// Fills the options from the command line, or explains what is wrong and returns the exit code.
std::optional<int> parse (const juce::StringArray& args, Options& options)
{
    bool haveOutput = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();

        if (arg == "--defaults")
        {
            options.settings.clear();
        }
        else if (arg == "--help-overlay")
        {
            options.helpShown = true;
        }
        else if (arg == "--set" && hasValue)
        {
            const auto setting = settingFrom (args[++i]);
            if (! setting)
                return failUsage ("--set wants ID=NUMBER, got \"" + args[i] + "\"");
            options.settings.push_back (*setting);
        }
        else if (arg == "--scale" && hasValue)
        {
            const auto text = args[++i].trim();
            options.scale = text.getFloatValue();
            if (! text.containsOnly ("0123456789.") || options.scale < 1.0f || options.scale > 2.0f)
                return failUsage ("--scale wants a number from 1 to 2, got \"" + args[i] + "\"");
        }
        else if (arg == "--wrapper" && hasValue)
        {
            const auto wrapper = wrapperNamed (args[++i]);
            if (! wrapper)
                return failUsage ("unknown format \"" + args[i] + "\"");
            options.wrapper = *wrapper;
        }
        else if (arg.startsWith ("-") || haveOutput)
        {
            return failUsage ("unexpected argument \"" + arg + "\"");
        }
        else
        {
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
            haveOutput = true;
        }
    }

    if (! haveOutput)
        return failUsage ("no output file");
    if (! options.output.hasFileExtension ("png;ppm"))
        return failUsage ("the output must end in .png or .ppm");
    return std::nullopt;
}

juce::RangedAudioParameter* parameterWithId (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->paramID == id)
            return ranged;
    return nullptr;
}

// Sets each parameter as the host would; returns the first setting that names no parameter or
// lies outside its range.
std::optional<juce::String> applySettings (juce::AudioProcessor& processor, const std::vector<Setting>& settings)
{
    for (const auto& setting : settings)
    {
        auto* parameter = parameterWithId (processor, setting.parameterId);
        if (parameter == nullptr)
            return "no parameter \"" + setting.parameterId + "\"";

        const auto& range = parameter->getNormalisableRange();
        if (setting.value < range.start || setting.value > range.end)
            return setting.parameterId + " " + juce::String (setting.value) + " is outside "
                   + juce::String (range.start) + ".." + juce::String (range.end);

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
    }
    return std::nullopt;
}

// The window as its host shows it: the editor's scale is a transform its parent applies.
juce::Image paint (UlvaneAudioProcessorEditor& editor)
{
    const auto size = editor.getBoundsInParent();
    juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (editor.getTransform());
    editor.paintEntireComponent (g, false);
    return image;
}

bool writePpm (const juce::Image& image, juce::OutputStream& out)
{
    out << "P6\n" << image.getWidth() << " " << image.getHeight() << "\n255\n";

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            const char rgb[] { (char) c.getRed(), (char) c.getGreen(), (char) c.getBlue() };
            if (! out.write (rgb, sizeof (rgb)))
                return false;
        }
    }
    return true;
}

bool write (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.failedToOpen())
        return false;

    const bool written =
        file.hasFileExtension ("ppm") ? writePpm (image, out) : juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return written && out.getStatus().wasOk();
}

// The screen reads the user's animation preference when it is built. A scratch home folder
// keeps that file out of the picture, so every machine draws the window as a fresh install does.
struct ScratchHome
{
    ScratchHome()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME"); // the settings file then lies inside the scratch home too
    }

    ~ScratchHome() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("palimora-screenshot-home", {}, false);
};

int run (const Options& options)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (options.wrapper);
    UlvaneAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (const auto problem = applySettings (processor, options.settings))
        return failUsage (*problem);

    processor.showHelp = options.helpShown;
    UlvaneAudioProcessorEditor editor (processor);
    editor.setUserScale (options.scale);

    // Fixed seeds, so the read-out's flicker and the screen's glitches give the same picture on
    // every run and the image only changes when the window does.
    editor.seedRandom (1);
    editor.videoScreen.seedRandom (1);
    editor.helpOverlay.seedRandom (1);
    editor.timerCallback();
    editor.timerCallback();

    if (! write (paint (editor), options.output))
    {
        std::cerr << "palimora-screenshot: cannot write " << options.output.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    Options options;
    if (const auto exitCode = parse (juce::StringArray (argv + 1, argc - 1), options))
        return *exitCode;

    ScratchHome home;
    // Painted off screen: a display that cannot exist (named none, the framework would try :0), so no
    // desktop scale reaches the window a plug-in format would read it for.
    setenv ("DISPLAY", ":65535", 1);
    juce::ScopedJuceInitialiser_GUI juce;
    return run (options);
}
