#pragma once

#include "Vst2Abi.h"

#include <cstdint>
#include <dlfcn.h>
#include <string>

// A plug-in binary loaded into this process as a host loads it: the module opened, its VST 2
// entry point called with the host's callback and the effect opened; closed and unloaded again
// at the end of its life.
class PluginModule
{
public:
    PluginModule (const std::string& path, vst2abi::HostCallback hostCallback)
    {
        module = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
        {
            loadError = dlerror();
            return;
        }

        if (auto entry = reinterpret_cast<vst2abi::EntryPoint> (dlsym (module, "VSTPluginMain")))
            effect = entry (hostCallback);

        if (effect == nullptr)
            loadError = "VSTPluginMain missing or returned no effect";
        else
            call (vst2abi::effect::open);
    }

    ~PluginModule()
    {
        if (effect != nullptr)
            call (vst2abi::effect::close);
        if (module != nullptr)
            dlclose (module);
    }

    PluginModule (const PluginModule&) = delete;
    PluginModule& operator= (const PluginModule&) = delete;

    bool isLoaded() const { return effect != nullptr; }

    std::intptr_t call (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                        float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    vst2abi::Effect* effect = nullptr;
    std::string loadError;

private:
    void* module = nullptr;
};
