// The Standalone build's application: the framework's standalone window and player
// (juce::StandaloneFilterWindow, juce::StandalonePluginHolder), started by an application class of
// our own instead of the framework's StandaloneFilterApp (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP,
// plugin/CMakeLists.txt). Everything else is the framework's; what this adds:
// - --help and --version are answered, and other arguments refused, before anything opens a
//   display or reads a settings file;
// - without a display it says which one it tried and exits with 1: the framework's window would
//   place itself on the primary display that is not there, a null pointer (a segmentation fault);
// - the settings file (audio device, effect state, window position) lives in the folder of the
//   window's own settings, UserSettings::settingsFolder(), moved once from where the framework
//   kept it;
// - the audio settings dialog (StandaloneAudioSettings) has no "Active MIDI inputs" list: the
//   effect takes no MIDI;
// - libjack does not report a missing JACK server on stderr at every start on ALSA.

#include "plugin/StandaloneAudioSettings.h"
#include "settings/UserSettings.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>
#include <optional>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

namespace
{
// The name the package installs the program under (/usr/bin/palimora), which its messages begin with.
constexpr const char* commandName = "palimora";

//==============================================================================
// The settings file's options as the framework's StandaloneFilterApp gives them, so the format is
// unchanged; getDefaultFile() is where the framework kept it (~/.config/Palimora.settings on Linux).
juce::PropertiesFile::Options frameworkSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options;
}

// Palimora.settings beside the window's Palimora.vxmsettings.
juce::File settingsFile()
{
    const auto options = frameworkSettingsOptions();
    return UserSettings::settingsFolder().getChildFile (options.applicationName + options.filenameSuffix);
}

//==============================================================================
juce::String usage()
{
    const juce::StringArray lines {
        juce::String ("Usage: ") + commandName + " [--help | --version]",
        "Runs the Palimora effect in a window of its own on an ALSA or JACK audio device.",
        "",
        "  -h, --help     print this help and exit",
        "      --version  print the version and exit",
        "",
        "Settings, kept per user:",
        "  " + settingsFile().getFullPathName(),
        "      audio device, effect state, window position",
        "  " + UserSettings::settingsFile().getFullPathName(),
        "      window size and screen animation",
    };

    return lines.joinIntoString ("\n") + "\n";
}

// Answers a command line that asks for something other than the window, giving the exit status:
// the first of --help and --version is answered, anything else refused.
std::optional<int> answerCommandLine (const juce::StringArray& arguments)
{
    for (const auto& argument : arguments)
    {
        if (argument == "--help" || argument == "-h")
        {
            std::cout << usage() << std::flush;
            return 0;
        }

        if (argument == "--version")
        {
            std::cout << JucePlugin_Name << ' ' << JucePlugin_VersionString << std::endl;
            return 0;
        }

        std::cerr << commandName << ": unknown argument \"" << argument << "\" (" << commandName
                  << " --help lists the options)" << std::endl;
        return 2;
    }

    return std::nullopt;
}

// What keeps the window from opening, if anything. On Linux the window needs an X display; the
// framework, named none, would try ":0.0" instead of saying so.
std::optional<juce::String> displayProblem()
{
#if JUCE_LINUX || JUCE_BSD
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    if (display.isEmpty())
        return juce::String ("no display (DISPLAY is not set)");

    // The framework opens the display when the desktop is first asked for; a display it could not
    // open has no screens.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return "cannot open display \"" + display + "\"";
#endif
    return std::nullopt;
}

//==============================================================================
#if JUCE_LINUX || JUCE_BSD
// While no JACK server runs, libjack writes five lines to stderr ("jack server is not running or
// cannot be started", ...) each time the framework looks for JACK devices, twice on every start: a
// false alarm for whoever plays through ALSA. The framework sends libjack's messages nowhere once
// it has a client; this does so from the start, for as long as it lives. It opens the library the
// framework opens (the same names, so the same library in the process); without one, JACK is
// simply not offered.
class QuietJackLibrary
{
public:
    QuietJackLibrary()
    {
        for (const auto* name : { "libjack.so.0", "libjack.so" })
            if ((library = dlopen (name, RTLD_LAZY)) != nullptr)
                break;

        if (library == nullptr)
            return;

        using SetMessageFunction = void (*) (void (*) (const char*));

        for (const auto* setter : { "jack_set_error_function", "jack_set_info_function" })
            if (auto* set = reinterpret_cast<SetMessageFunction> (dlsym (library, setter)))
                set ([] (const char*) {});
    }

    ~QuietJackLibrary()
    {
        if (library != nullptr)
            dlclose (library);
    }

private:
    void* library = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QuietJackLibrary)
};
#endif

//==============================================================================
// The framework's window, with every way it has into its audio settings dialog leading to ours:
// the options button's menu, and the Settings button of the bar saying that the input is muted.
class PalimoraStandaloneWindow final : public juce::StandaloneFilterWindow, private juce::ComponentListener
{
public:
    PalimoraStandaloneWindow (const juce::String& title, juce::PropertySet& settings)
        : StandaloneFilterWindow (
            title, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            &settings, false)
    {
        replaceNotificationButton();
    }

    // A dialog still open refers to the audio devices the window owns, so it goes first (quitting
    // with Ctrl+C leaves it open).
    ~PalimoraStandaloneWindow() override
    {
        delete settingsDialog.getComponent();
        forgetNotificationButton();
    }

    void showAudioSettings()
    {
        auto& holder = *pluginHolder;
        auto maxInputs = 0;
        auto maxOutputs = 0;

        if (! holder.channelConfiguration.isEmpty())
        {
            const auto& configuration = holder.channelConfiguration.getReference (0);
            maxInputs = juce::jmax (0, (int) configuration.numIns);
            maxOutputs = juce::jmax (0, (int) configuration.numOuts);
        }

        if (auto* bus = holder.processor->getBus (true, 0))
            maxInputs = juce::jmax (0, bus->getDefaultLayout().size());

        if (auto* bus = holder.processor->getBus (false, 0))
            maxOutputs = juce::jmax (0, bus->getDefaultLayout().size());

        auto content = std::make_unique<StandaloneAudioSettings> (holder.deviceManager, maxInputs, maxOutputs,
                                                                  holder.getMuteInputValue(),
                                                                  holder.getProcessorHasPotentialFeedbackLoop());
        content->setSize (500, 550);
        content->setToRecommendedSize();

        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (content.release());
        options.dialogTitle = TRANS ("Audio Settings");
        options.dialogBackgroundColour =
            options.content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;

        delete settingsDialog.getComponent();
        settingsDialog = options.launchAsync();
    }

private:
    enum MenuItem
    {
        audioSettings = 1,
        saveState,
        loadState,
        resetState
    };

    // The options button: the framework's menu, with our dialog behind its first item.
    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu menu;
        menu.addItem (audioSettings, TRANS ("Audio Settings..."));
        menu.addSeparator();
        menu.addItem (saveState, TRANS ("Save current state..."));
        menu.addItem (loadState, TRANS ("Load a saved state..."));
        menu.addSeparator();
        menu.addItem (resetState, TRANS ("Reset to default state"));

        menu.showMenuAsync ({}, juce::ModalCallbackFunction::forComponent (menuChosen, this));
    }

    static void menuChosen (int item, PalimoraStandaloneWindow* window)
    {
        if (window == nullptr || item == 0)
            return;

        if (item == audioSettings)
        {
            window->showAudioSettings();
            return;
        }

        window->handleMenuResult (item);

        // A reset builds the window's content, with its bar, anew.
        if (item == resetState)
            window->replaceNotificationButton();
    }

    // The bar saying that the input is muted (the framework's, inside its content component) opens
    // the framework's dialog from a Settings button that only it can reach. That button is hidden
    // and one of ours takes its place and its bounds.
    void replaceNotificationButton()
    {
        forgetNotificationButton();

        if (auto* content = getContentComponent())
            for (auto* bar : content->getChildren())
                for (auto* child : bar->getChildren())
                    if (auto* button = dynamic_cast<juce::TextButton*> (child);
                        button != nullptr && button->getButtonText() == "Settings...")
                        frameworkButton = button;

        if (frameworkButton == nullptr)
            return;

        notificationButton.setButtonText (frameworkButton->getButtonText());
        notificationButton.onClick = [this] { showAudioSettings(); };
        frameworkButton->getParentComponent()->addAndMakeVisible (notificationButton);
        notificationButton.setBounds (frameworkButton->getBounds());
        frameworkButton->setVisible (false);
        frameworkButton->addComponentListener (this);
    }

    void forgetNotificationButton()
    {
        if (frameworkButton != nullptr)
            frameworkButton->removeComponentListener (this);

        if (auto* parent = notificationButton.getParentComponent())
            parent->removeChildComponent (&notificationButton);

        frameworkButton = nullptr;
    }

    void componentMovedOrResized (juce::Component& component, bool, bool) override
    {
        notificationButton.setBounds (component.getBounds());
    }

    juce::Component::SafePointer<juce::TextButton> frameworkButton;
    juce::TextButton notificationButton;
    juce::Component::SafePointer<juce::DialogWindow> settingsDialog;

    JUCE_DECLARE_NON_COPYABLE (PalimoraStandaloneWindow)
};

//==============================================================================
class PalimoraStandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        if (const auto status = answerCommandLine (getCommandLineParameterArray()))
            return finish (*status);

        if (const auto problem = displayProblem())
        {
            std::cerr << commandName << ": " << *problem << std::endl;
            return finish (1);
        }

#if JUCE_LINUX || JUCE_BSD
        quietJack.emplace();
#endif

        const auto options = frameworkSettingsOptions();
        settings = std::make_unique<juce::PropertiesFile> (
            UserSettings::fileAfterMovingOldOne (settingsFile(), options.getDefaultFile()), options);

        mainWindow = std::make_unique<PalimoraStandaloneWindow> (getApplicationName(), *settings);
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        mainWindow = nullptr;

        if (settings != nullptr)
            settings->saveIfNeeded();
    }

    // As the framework's application: the effect's state is kept, open dialogs close first.
    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    void finish (int status)
    {
        setApplicationReturnValue (status);
        quit();
    }

#if JUCE_LINUX || JUCE_BSD
    std::optional<QuietJackLibrary> quietJack;
#endif
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<PalimoraStandaloneWindow> mainWindow;
};
} // namespace

// What the framework's standalone entry point (juce_audio_plugin_client_Standalone.cpp) starts.
juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new PalimoraStandaloneApp();
}
